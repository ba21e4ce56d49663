/*
 * Turns the text of a fetched ad configuration into new ad settings in one step. Apply parses the
 * JSON, works on a copy of the caller's settings and passes "scenes" and "ids" to readers that
 * build their own result before moving it out. Enumeration values go through ParseName, and an
 * unusable one becomes a fallback, while a list, object or id of the wrong type ends the reading
 * with a reason. A top-level member that is absent leaves the current setting as it is.
 */
#include "ads/AdConfigReply.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

namespace TarnwickStudio {

namespace {

using Json = nlohmann::json;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for a negative char, which a non-ASCII byte in the
    // reply can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// from_chars takes no leading '+', so one is dropped first. The whole text must be used up: "12a"
// returns false although out already holds 12, so callers read out only on success. Empty text and
// numbers beyond long long fail too.
bool ParseInteger(std::string_view text, long long& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// A JSON value as an enumeration value: a name, a decimal text or a number.
template <class E>
E EnumOr(const Json& value, E fallback) {
    E out = fallback;
    if (value.is_string()) {
        if (AdConfigReply::ParseName(value.get_ref<const std::string&>(), out)) return out;
    } else if (value.is_number_integer()) {
        // Going through decimal text lets 2 and "2" share the lookup in ParseName. Booleans, null
        // and fractions reach neither branch and give the fallback.
        std::string text = std::to_string(value.get<long long>());
        if (AdConfigReply::ParseName(text, out)) return out;
    }
    return fallback;
}

// An absent member and an unusable value give the same fallback, so a caller cannot tell them
// apart.
template <class E>
E MemberOr(const Json& object, const char* key, E fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : EnumOr(*it, fallback);
}

template <class E>
bool Sequence(const Json& object, const char* key, std::vector<E>& out, std::string* problem) {
    out.clear();
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) {
        *problem = std::string("\"") + key + "\" is not an array";
        return false;
    }
    // An unusable element is replaced, not dropped, so the sequence keeps its length and order.
    // The cast works because 1 is Plover in both enumerations read through here.
    for (const Json& element : *it)
        out.push_back(EnumOr(element, static_cast<E>(1)));  // Plover
    return true;
}

// The list is replaced as a whole, not merged by name: an empty array leaves no scenes.
bool ReadScenes(const Json& array, std::vector<Scene>& scenes, std::string* problem) {
    std::vector<Scene> read;
    for (const Json& element : array) {
        if (!element.is_object()) {
            *problem = "an element of \"scenes\" is not an object";
            return false;
        }
        Scene s;
        s.name = MemberOr(element, "name", SceneName::MainMenu);
        // The fallback differs from the default in Scene, which is None. A scene without
        // "banner_ad" gets Plover; to have no banner the reply must say "None" or 0.
        s.bannerAd = MemberOr(element, "banner_ad", BannerAdNetwork::Plover);
        s.bannerAdSize = MemberOr(element, "banner_ad_size", BannerAdSize::StandardBanner);
        s.bannerAdPosition = MemberOr(element, "banner_ad_position", BannerAdPosition::Top);
        if (!Sequence(element, "interstitial_sequence", s.interstitialAdSequence, problem))
            return false;
        s.failOverInterstitialAd =
            MemberOr(element, "failover_interstitial", InterstitialAdNetwork::Plover);
        if (!Sequence(element, "rewarded_sequence", s.rewardedVideoAdSequence, problem))
            return false;
        s.failOverRewardedAd =
            MemberOr(element, "failover_rewarded", RewardedVideoAdNetwork::Plover);
        read.push_back(std::move(s));
    }
    scenes = std::move(read);
    return true;
}

struct IdMember {
    const char* network;
    const char* member;
    std::string AdIds::*field;
};

// Maps the reply's network and member names to fields of AdIds. These keys are matched exactly,
// case included, and a field without a row, such as ploverPublisherId, cannot be changed by a
// reply.
constexpr IdMember kIdMembers[] = {
    {"Plover", "app_id", &AdIds::ploverAppId},
    {"Plover", "ad_unit_banner", &AdIds::ploverBannerId},
    {"Plover", "ad_unit_interstitial", &AdIds::ploverInterstitialId},
    {"Plover", "ad_unit_rewarded", &AdIds::ploverRewardedVideoId},
    {"Kestrel", "app_id", &AdIds::kestrelAdsGameId},
    {"Kestrel", "ad_unit_interstitial", &AdIds::kestrelAdsInterstitialPlacementId},
    {"Kestrel", "ad_unit_rewarded", &AdIds::kestrelAdsRewardedPlacementId},
    {"Heron", "sdk_key", &AdIds::heronSdkKey},
    {"Osprey", "app_id", &AdIds::ospreyAppId},
    {"Osprey", "ad_unit_banner", &AdIds::ospreyBannerId},
    {"Osprey", "ad_unit_interstitial", &AdIds::ospreyInterstitialId},
    {"Osprey", "ad_unit_rewarded", &AdIds::ospreyRewardedVideoId},
    {"Puffin", "app_id", &AdIds::puffinAppId},
    {"Puffin", "app_signature", &AdIds::puffinAppSignature},
};

// A network the reply leaves out keeps its identifiers, but one it mentions is replaced as a
// whole: {"Plover": {"app_id": "x"}} sets the app id and blanks the banner, interstitial and
// rewarded ids.
bool ReadIds(const Json& ids, AdIds& out, std::string* problem) {
    if (!ids.is_object()) {
        *problem = "\"ids\" is not an object";
        return false;
    }
    AdIds read = out;
    for (const IdMember& m : kIdMembers) {
        auto network = ids.find(m.network);
        if (network == ids.end()) continue;
        if (!network->is_object()) {
            *problem = std::string("\"ids\".\"") + m.network + "\" is not an object";
            return false;
        }
        auto value = network->find(m.member);
        if (value == network->end()) {
            read.*m.field = "";
        } else if (value->is_string()) {
            read.*m.field = value->get<std::string>();
        } else if (value->is_number_integer()) {
            // Some services send numeric game ids.
            read.*m.field = std::to_string(value->get<long long>());
        } else {
            *problem =
                std::string("\"ids\".\"") + m.network + "\".\"" + m.member + "\" is not a text";
            return false;
        }
    }
    out = std::move(read);
    return true;
}

}

// Names are tried before numbers. For BannerAdNetwork, "heron" and "2" both give Heron, while "9"
// matches no entry, returns false and leaves out untouched, which EnumOr relies on to keep its
// fallback.
template <class E>
bool AdConfigReply::ParseName(std::string_view text, E& out) {
    for (const auto& e : ReflectEnumEntries(static_cast<E*>(nullptr)))
        if (SameIgnoringCase(text, e.name)) {
            out = static_cast<E>(e.value);
            return true;
        }
    long long number = 0;
    if (!ParseInteger(text, number)) return false;
    for (const auto& e : ReflectEnumEntries(static_cast<E*>(nullptr)))
        if (e.value == number) {
            out = static_cast<E>(e.value);
            return true;
        }
    return false;
}

// The template body stands in this source file, so other files can link only against the
// instantiations listed here. A further enumeration needs its own line.
template bool AdConfigReply::ParseName(std::string_view, AdShowMechanism&);
template bool AdConfigReply::ParseName(std::string_view, SceneName&);
template bool AdConfigReply::ParseName(std::string_view, BannerAdNetwork&);
template bool AdConfigReply::ParseName(std::string_view, BannerAdSize&);
template bool AdConfigReply::ParseName(std::string_view, BannerAdPosition&);
template bool AdConfigReply::ParseName(std::string_view, InterstitialAdNetwork&);
template bool AdConfigReply::ParseName(std::string_view, RewardedVideoAdNetwork&);

bool AdConfigReply::Apply(std::string_view text, AdRemoteSettings& settings, std::string* problem) {
    std::string why;
    auto refuse = [&](std::string reason) {
        if (problem) *problem = std::move(reason);
        return false;
    };
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse("the reply is not JSON");
    if (!doc.is_object()) return refuse("the reply is not a JSON object");

    // Everything is read into a copy first, so a refused reply changes nothing.
    AdRemoteSettings read = settings;
    if (auto it = doc.find("hide_ads"); it != doc.end()) {
        long long value = 0;
        if (it->is_number_integer())
            value = it->get<long long>();
        else if (!it->is_string() || !ParseInteger(it->get_ref<const std::string&>(), value))
            return refuse("\"hide_ads\" is not an integer");
        // Any number but 0 hides the ads, so 1, "1" and -1 all count as true.
        read.stopShowingAds = value != 0;
    }
    // A present but unusable value resets the mechanism to Priority; it does not keep the current
    // one.
    if (auto it = doc.find("ad_show_mechanism"); it != doc.end())
        read.adShowMechanism = EnumOr(*it, AdShowMechanism::Priority);
    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_array()) return refuse("\"scenes\" is not an array");
        if (!ReadScenes(*it, read.scenes, &why)) return refuse(why);
    }
    if (auto it = doc.find("ids"); it != doc.end())
        if (!ReadIds(*it, read.adIds, &why)) return refuse(why);
    settings = std::move(read);
    return true;
}

}
