/*
 * Loads the build's ad settings and applies them to two shared places: the service address in
 * ServerCommunicator and the current desktop ad settings. Load checks the desktop numbers on a
 * copy, then sets the address, and stores the copy last.
 */
#include "ads/AdServiceSettings.h"

#include <optional>

#include "ads/ServerCommunicator.h"
#include "platform/core/DataValue.h"
#include "platform/services/DesktopAdSettings.h"
#include "platform/services/HttpClient.h"

namespace TarnwickStudio {

namespace {

// An absent key succeeds and leaves out as it was.
bool ReadNumber(const engine::DataValue& object, const char* key, float max, float& out,
                std::string* error) {
    const engine::DataValue* v = object.Find(key);
    if (!v) return true;
    // Written as a negated >= so that NaN, which fails every comparison, is refused along with
    // negative numbers.
    if (!v->isNumber() || !(v->AsNumber() >= 0) || v->AsNumber() > max) {
        if (error)
            *error = std::string("\"desktopAds\".\"") + key + "\" must be a number from 0 to " +
                     std::to_string(static_cast<int>(max));
        return false;
    }
    out = static_cast<float>(v->AsNumber());
    return true;
}

}

bool AdServiceSettings::SetServiceAddress(const std::string& address, std::string* error) {
    if (address.empty()) {
        ServerCommunicator::LINK_BASE.clear();
        return true;
    }
    std::string reason;
    if (!engine::HttpClient::IsAllowedUrl(address, &reason)) {
        if (error) *error = "the ad service address " + address + " is not used: " + reason;
        return false;
    }
    // The early return for an empty address is what allows back() here.
    ServerCommunicator::LINK_BASE = address.back() == '/' ? address : address + "/";
    return true;
}

bool AdServiceSettings::Load(const std::filesystem::path& file, std::string* error) {
    std::error_code ignored;
    // The error_code overload keeps the check from throwing.
    if (!std::filesystem::exists(file, ignored)) return true;
    std::optional<engine::DataValue> doc = engine::DataValue::ReadObjectFile(file, error);
    if (!doc) return false;
    auto fail = [&](std::string why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    // A file without "serviceAddress" acts like one with "", so it clears LINK_BASE.
    std::string address;
    if (const engine::DataValue* v = doc->Find("serviceAddress")) {
        if (!v->isString()) return fail("\"serviceAddress\" must be a text");
        address = v->AsString();
    }
    engine::DesktopAdSettings desktop = engine::DesktopAdSettings::current();
    if (const engine::DataValue* d = doc->Find("desktopAds")) {
        std::string why;
        if (!d->isObject()) return fail("\"desktopAds\" must be an object");
        if (!ReadNumber(*d, "loadSeconds", 600, desktop.loadSeconds, &why) ||
            !ReadNumber(*d, "failureChance", 1, desktop.failureChance, &why) ||
            !ReadNumber(*d, "rewardedSeconds", 600, desktop.rewardedSeconds, &why))
            return fail(why);
    }
    // This is the last step that can fail, so it comes before the desktop settings are stored; a
    // refused address leaves both unchanged.
    std::string why;
    if (!SetServiceAddress(address, &why)) return fail(why);
    engine::DesktopAdSettings::current() = desktop;
    return true;
}

}
