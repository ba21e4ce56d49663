/*
 * Reads the link addresses from a JSON object file in the assets folder and opens addresses in the
 * browser. Each key is read on its own, so a missing or non-text value logs a warning and leaves
 * just that address empty.
 */
#include "career/LinkSettings.h"

#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"

namespace leanline {

LinkSettings LinkSettings::Load() {
    LinkSettings links;
    std::string error;
    auto file =
        engine::DataValue::ReadObjectFile(engine::Application::assetsPath() / kFile, &error);
    if (!file) {
        engine::Debug::LogWarning("Links: " + error + "; the link buttons open nothing");
        return links;
    }
    auto read = [&](const char* name, std::string& out) {
        const engine::DataValue* v = file->Find(name);
        if (v && v->isString())
            out = v->AsString();
        else
            engine::Debug::LogWarning(std::string("Links: ") + kFile + " has no text \"" + name +
                                      "\"");
    };
    read("privacyPolicyUrl", links.privacyPolicyUrl);
    read("moreAppsUrl", links.moreAppsUrl);
    read("storeAppPageUrl", links.storeAppPageUrl);
    return links;
}

bool LinkSettings::OpenWebAddress(std::string_view url) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is case-sensitive, and an empty address fails it.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Debug::LogWarning("Links: not a web address, not opened: \"" +
                                  std::string(url.substr(0, 200)) + "\"");
        return false;
    }
    return engine::Application::OpenURL(url);
}

}
