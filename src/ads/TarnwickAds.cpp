/*
 * Serves banner, interstitial and rewarded video requests by turning a scene index into that
 * scene's rules and handing the request to the adapter of a network they name. Start prepares this
 * in a fixed order: the remote reply may replace scenes and ids, adapters are made from those
 * scenes, ids are copied into them, and a coroutine initialises them. Later requests go through
 * SceneAt and FindAdapter, so they find nothing until scenes and adNetworks are filled.
 * Interstitials and rewarded videos share the template Serve, each with its own round robin index.
 */
#include "ads/TarnwickAds.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "ads/AdConfigReply.h"
#include "ads/HeronAdsController.h"
#include "ads/KestrelAdsController.h"
#include "ads/PloverAdsController.h"
#include "ads/ServerCommunicator.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace TarnwickStudio {

using engine::Debug;

namespace {

constexpr const char* kSuccess = "<color=green><b>SUCCESS:</b></color> ";
constexpr const char* kWarning = "<color=yellow><b>WARNING:</b></color> ";
constexpr const char* kError = "<color=red><b>ERROR:</b></color> ";

std::string Blue(std::string_view text) {
    return "<color=blue>" + std::string(text) + "</color>";
}

std::string AtIndex(int sceneIndex) {
    return " at scene index " + std::to_string(sceneIndex);
}

// What differs between serving an interstitial and a rewarded video.
struct AdKind {
    const char* words;  // "interstitial ad", "rewarded video ad"
    // Asked again for each network tried, so the answer is the adapter's state at the moment of
    // the request.
    std::function<bool(AdNetworkBase&)> loaded;
};

// A template because interstitial and rewarded networks are separate enum types. With no adapter
// to ask for a qualifiedName, the log shows the enum value's own name.
template <class Network>
void LogMissing(const AdKind& kind, Network network, int sceneIndex) {
    // The prefix is a plain character pointer, so the next operand has to be a std::string for +
    // to join them.
    Debug::Log(kError + std::string("Couldn't find ") + kind.words + " network " +
               Blue(engine::EnumName(network)) + AtIndex(sceneIndex));
}

void LogNotLoaded(const AdKind& kind, const AdNetworkBase& adapter, int sceneIndex) {
    Debug::Log(kWarning + std::string("Couldn't load ") + kind.words + " network " +
               Blue(adapter.qualifiedName()) + AtIndex(sceneIndex) +
               ". Trying for another network");
}

void LogShowing(const AdKind& kind, const AdNetworkBase& adapter, int sceneIndex, bool failover) {
    Debug::Log(kSuccess + std::string("Showing ") + (failover ? "failover " : "") + kind.words +
               " " + Blue(adapter.qualifiedName()) + AtIndex(sceneIndex));
}

// Priority or round robin over `sequence`, then the failover network. `show`
// shows the ad of an adapter (failover: whether it is the failover network).
template <class Network>
void Serve(const TarnwickAds& ads, const AdKind& kind, const std::vector<Network>& sequence,
           Network failover, int& roundRobinIndex, int sceneIndex,
           const std::function<void(AdNetworkBase&, bool failover)>& show) {
    // True when the network's ad was shown.
    auto tryNetwork = [&](Network network) {
        // A network that maps to AdapterClass::None also comes back null here, so it is logged as
        // missing and counts as not shown.
        AdNetworkBase* adapter = ads.FindAdapter(AdapterFor(network));
        if (!adapter) {
            LogMissing(kind, network, sceneIndex);
            return false;
        }
        if (!kind.loaded(*adapter)) {
            LogNotLoaded(kind, *adapter, sceneIndex);
            return false;
        }
        LogShowing(kind, *adapter, sceneIndex, false);
        show(*adapter, false);
        return true;
    };
    if (ads.adShowMechanism == AdShowMechanism::RoundRobin) {
        int count = static_cast<int>(sequence.size());
        // One index serves all scenes, and their sequences can differ in length: an index of 2
        // left by a scene with three networks is out of range for a scene with two, and restarts
        // at 0.
        if (roundRobinIndex < 0 || roundRobinIndex >= count) roundRobinIndex = 0;
        if (count > 0) {
            // Round robin tries one network per request. If that one cannot show, the request goes
            // straight to the failover network, not to the next in the sequence.
            bool shown = tryNetwork(sequence[static_cast<std::size_t>(roundRobinIndex)]);
            // The turn moves on whether or not the ad was shown, so a network that is not loaded
            // cannot hold it. With three networks, 0, 1 and 2 become 1, 2 and 0. The test for
            // count above 0 also keeps this from dividing by zero.
            roundRobinIndex = (roundRobinIndex + 1) % count;
            if (shown) return;
        }
    } else {
        // Under priority the order of the sequence is the ranking, and each request starts again
        // from its first network.
        for (Network network : sequence)
            if (tryNetwork(network)) return;
    }
    // Reached when nothing in the sequence was shown, which includes an empty sequence. A failover
    // that is missing or not loaded ends the request without a log line.
    AdNetworkBase* adapter = ads.FindAdapter(AdapterFor(failover));
    if (adapter && kind.loaded(*adapter)) {
        LogShowing(kind, *adapter, sceneIndex, true);
        show(*adapter, true);
    }
}

// Looks through the whole sequence and then the failover, whatever the show mechanism. It neither
// logs nor moves a round robin index, so screens can poll it.
template <class Network>
bool AnyLoaded(const TarnwickAds& ads, const std::vector<Network>& sequence, Network failover,
               const std::function<bool(AdNetworkBase&)>& loaded) {
    for (Network network : sequence)
        if (AdNetworkBase* adapter = ads.FindAdapter(AdapterFor(network));
            adapter && loaded(*adapter))
            return true;
    AdNetworkBase* adapter = ads.FindAdapter(AdapterFor(failover));
    return adapter && loaded(*adapter);
}

const AdKind kInterstitial{"interstitial ad",
                           [](AdNetworkBase& a) { return a.IsInterstitialLoaded(); }};
const AdKind kRewarded{"rewarded video ad",
                       [](AdNetworkBase& a) { return a.IsRewardedVideoLoaded(); }};

}

// adNetworks holds unique_ptrs and cannot be copied, so the copied members are listed by hand; a
// new field must be added here or a copy gets its default value. The reward listeners are left out
// too, so a copy starts without those of the original.
TarnwickAds::TarnwickAds(const TarnwickAds& other)
    : Behaviour(other),
      appName(other.appName),
      bundleIdentifier(other.bundleIdentifier),
      appleId(other.appleId),
      platform(other.platform),
      adShowMechanism(other.adShowMechanism),
      stopShowingAds(other.stopShowingAds),
      useTestAds(other.useTestAds),
      scenes(other.scenes),
      adIds(other.adIds),
      roundRobinInterstitialAdIndex(other.roundRobinInterstitialAdIndex),
      roundRobinRewardedVideoAdIndex(other.roundRobinRewardedVideoAdIndex) {}

TarnwickAds::~TarnwickAds() {
    // The comparison keeps a dying duplicate from clearing the pointer to the live object.
    // OnDestroy makes the same test, so whichever runs first clears it and the other finds nothing
    // to do.
    if (Instance == this) Instance = nullptr;
}

void TarnwickAds::Awake() {
    if (Instance && Instance != this) {
        // Instance still points at the first object here, and returning now keeps it that way.
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    if (engine::World* world = engine::World::current()) world->DontDestroyOnLoad(*gameObject());
}

void TarnwickAds::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TarnwickAds::Start() {
    // A duplicate stops here even if its Start still runs after Awake asked for its destruction.
    // stopShowingAds is read before the reply is fetched, so a reply that sets it does not prevent
    // the adapters from being made; ShowBanner and ShowInterstitial test it again on each call.
    if (Instance != this || stopShowingAds) return;
    LoadIdsFromServer();
    CreateAdapters();
    AssignIdsToEachNetwork();
    StartCoroutine(InitializeNetworks());
}

// The pointer refers into scenes, so it must not be kept across a LoadIdsFromServer call, which
// can replace that vector. A negative index, or 4 with four scenes, gives null, and callers treat
// null as nothing to do.
const Scene* TarnwickAds::SceneAt(int sceneIndex) const {
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(scenes.size())) return nullptr;
    return &scenes[static_cast<std::size_t>(sceneIndex)];
}

void TarnwickAds::LoadIdsFromServer(double timeOutSeconds) {
    std::string text = ServerCommunicator::GetNetworkIdsJson(
        bundleIdentifier, std::string(engine::EnumName(platform)), timeOutSeconds);
    if (text.empty()) return;
    // Apply works on a copy, so a reply that fails partway leaves the live fields untouched. The
    // values are matched by position and must keep the member order of AdRemoteSettings.
    AdRemoteSettings settings{stopShowingAds, adShowMechanism, scenes, adIds};
    std::string problem;
    if (!AdConfigReply::Apply(text, settings, &problem)) {
        Debug::LogError("The ad configuration reply was not used (" + problem +
                        "); the authored configuration holds");
        return;
    }
    // All four fields are taken over together, once the whole reply has been accepted.
    stopShowingAds = settings.stopShowingAds;
    adShowMechanism = settings.adShowMechanism;
    scenes = std::move(settings.scenes);
    adIds = std::move(settings.adIds);
}

void TarnwickAds::AddAdapter(AdapterClass adapter) {
    // Allows one adapter per class, however many scenes and ad kinds name it. A new AdapterClass
    // needs a case below and a branch in AssignIdsToEachNetwork, or its adapter gets no ids.
    if (adapter == AdapterClass::None || FindAdapter(adapter)) return;
    switch (adapter) {
        case AdapterClass::Plover:
            adNetworks.push_back(std::make_unique<PloverAdsController>());
            break;
        case AdapterClass::Kestrel:
            adNetworks.push_back(std::make_unique<KestrelAdsController>());
            break;
        case AdapterClass::Heron:
            adNetworks.push_back(std::make_unique<HeronAdsController>());
            break;
        case AdapterClass::None:
            break;
    }
}

// Adapters are stored in the order in which the scenes first mention them, which is also the order
// of initialisation. A second call adds just the classes that are not there yet.
void TarnwickAds::CreateAdapters() {
    Debug::Log("Trying to caching ad networks");
    for (const Scene& s : scenes) {
        AddAdapter(AdapterFor(s.bannerAd));
        for (InterstitialAdNetwork n : s.interstitialAdSequence)
            AddAdapter(AdapterFor(n));
        AddAdapter(AdapterFor(s.failOverInterstitialAd));
        for (RewardedVideoAdNetwork n : s.rewardedVideoAdSequence)
            AddAdapter(AdapterFor(n));
        AddAdapter(AdapterFor(s.failOverRewardedAd));
    }
}

// The pointer stays owned by adNetworks. Growing that vector moves the unique_ptrs but not the
// adapters, so the pointer survives a later AddAdapter.
AdNetworkBase* TarnwickAds::FindAdapter(AdapterClass adapter) const {
    if (adapter == AdapterClass::None) return nullptr;
    for (const auto& a : adNetworks)
        if (a->adapterClass() == adapter) return a.get();
    return nullptr;
}

// Must run after CreateAdapters, as it fills adapters that already exist, and before
// InitializeNetworks, so that Init finds the ids and the test mode set.
void TarnwickAds::AssignIdsToEachNetwork() {
    for (const auto& a : adNetworks) {
        if (auto* plover = dynamic_cast<PloverAdsController*>(a.get())) {
            plover->bannerId = adIds.ploverBannerId;
            plover->interstitialId = adIds.ploverInterstitialId;
            plover->rewardedVideoId = adIds.ploverRewardedVideoId;
            plover->isTestMode = useTestAds;
        } else if (auto* kestrel = dynamic_cast<KestrelAdsController*>(a.get())) {
            kestrel->gameId = adIds.kestrelAdsGameId;
            kestrel->interstitialPlacementId = adIds.kestrelAdsInterstitialPlacementId;
            kestrel->rewardedVideoPlacementId = adIds.kestrelAdsRewardedPlacementId;
            kestrel->isTestMode = useTestAds;
        } else if (auto* heron = dynamic_cast<HeronAdsController*>(a.get())) {
            heron->SDK_KEY = adIds.heronSdkKey;
            heron->isTestMode = useTestAds;
        }
    }
}

engine::Routine TarnwickAds::InitializeNetworks() {
    Debug::Log("Initializing Start... ");
    // An index is used because the coroutine is suspended between adapters: if adNetworks grows
    // meanwhile, the size is read again, while a range loop's iterators could be left dangling.
    for (std::size_t i = 0; i < adNetworks.size(); ++i) {
        AdNetworkBase* adapter = adNetworks[i].get();
        Debug::Log("Initializing Network: " + adapter->qualifiedName());
        adapter->Init();
        // Spreads the Init calls over time: three adapters start at about 0, 0.1 and 0.2 seconds.
        co_await engine::WaitForSeconds(0.1f);
    }
}

void TarnwickAds::BannerRequest(int sceneIndex, const char* verb,
                                const std::function<void(AdNetworkBase&, const Scene&)>& act) {
    const Scene* s = SceneAt(sceneIndex);
    if (!s) return;
    if (AdNetworkBase* adapter = FindAdapter(AdapterFor(s->bannerAd))) {
        // Logged before act runs, so the success line means that an adapter was found and asked,
        // not that the banner has changed.
        Debug::Log(kSuccess + std::string(verb) + " banner ad " + Blue(adapter->qualifiedName()) +
                   AtIndex(sceneIndex));
        act(*adapter, *s);
    } else {
        Debug::Log(kError + std::string("Couldn't find banner ad network ") +
                   Blue(engine::EnumName(s->bannerAd)) + AtIndex(sceneIndex));
    }
}

void TarnwickAds::ShowBanner(int sceneIndex) {
    if (stopShowingAds) return;
    BannerRequest(sceneIndex, "Showing", [](AdNetworkBase& adapter, const Scene& s) {
        adapter.ShowBanner(s.bannerAdSize, s.bannerAdPosition);
    });
}

// Does not test stopShowingAds, so a banner that is already up can still be taken down after ads
// are switched off; DestroyBanner works the same way.
void TarnwickAds::HideBanner(int sceneIndex) {
    BannerRequest(sceneIndex, "Hiding",
                  [](AdNetworkBase& adapter, const Scene&) { adapter.HideBanner(); });
}

void TarnwickAds::DestroyBanner(int sceneIndex) {
    BannerRequest(sceneIndex, "Destroying",
                  [](AdNetworkBase& adapter, const Scene&) { adapter.DestroyBanner(); });
}

void TarnwickAds::ShowInterstitial(int sceneIndex) {
    if (stopShowingAds) return;
    const Scene* s = SceneAt(sceneIndex);
    if (!s) return;
    // The index is passed by reference, so the turn that Serve advances is kept for the next
    // interstitial in whichever scene asks.
    Serve(*this, kInterstitial, s->interstitialAdSequence, s->failOverInterstitialAd,
          roundRobinInterstitialAdIndex, sceneIndex,
          [](AdNetworkBase& adapter, bool) { adapter.ShowInterstitial(); });
}

void TarnwickAds::ShowRewardedVideo(int sceneIndex, std::function<void()> onRewarded) {
    const Scene* s = SceneAt(sceneIndex);
    if (!s) return;
    // Capturing onRewarded by reference holds because Serve calls the lambda before it returns and
    // does not store it.
    Serve(*this, kRewarded, s->rewardedVideoAdSequence, s->failOverRewardedAd,
          roundRobinRewardedVideoAdIndex, sceneIndex,
          [this, &onRewarded](AdNetworkBase& adapter, bool failover) {
              // A caller's own callback goes straight to the adapter and bypasses
              // OnRewardedVideoComplete. The failover network takes this path even when the
              // callback is empty.
              if (onRewarded || failover) {
                  adapter.ShowRewardedVideo(onRewarded);
                  return;
              }
              // Without a callback, the reward is passed on to the shared listeners. The handler
              // is assigned before the show call so that it is in place by the time the video can
              // finish.
              adapter.OnRewarded = [this] { OnRewardedVideoComplete.Invoke(); };
              adapter.ShowRewardedVideo();
          });
}

bool TarnwickAds::IsInterstitialLoaded(int sceneIndex) {
    const Scene* s = SceneAt(sceneIndex);
    return s && AnyLoaded(*this, s->interstitialAdSequence, s->failOverInterstitialAd,
                          kInterstitial.loaded);
}

bool TarnwickAds::IsRewardedVideoLoaded(int sceneIndex) {
    const Scene* s = SceneAt(sceneIndex);
    return s &&
           AnyLoaded(*this, s->rewardedVideoAdSequence, s->failOverRewardedAd, kRewarded.loaded);
}

// Writes the current fields, so values taken over from an applied reply appear in place of the
// authored ones. ordered_json keeps the keys in the order written here; plain json would sort
// them.
std::string TarnwickAds::GenerateAppDataJson() const {
    using Json = nlohmann::ordered_json;
    auto names = [](const auto& values) {
        // Starting from an explicit array makes an empty sequence come out as [] rather than null.
        Json array = Json::array();
        for (auto v : values)
            array.push_back(std::string(engine::EnumName(v)));
        return array;
    };
    Json sceneArray = Json::array();
    for (const Scene& s : scenes) {
        // A braced list in which each element is a pair starting with a string becomes a JSON
        // object, so each scene is appended as one object.
        sceneArray.push_back({
            {"name", engine::EnumName(s.name)},
            {"bannerAd", engine::EnumName(s.bannerAd)},
            {"bannerAdSize", engine::EnumName(s.bannerAdSize)},
            {"bannerAdPosition", engine::EnumName(s.bannerAdPosition)},
            {"interstitialAdSequence", names(s.interstitialAdSequence)},
            {"failOverInterstitialAd", engine::EnumName(s.failOverInterstitialAd)},
            {"rewardedVideoAdSequence", names(s.rewardedVideoAdSequence)},
            {"failOverRewardedAd", engine::EnumName(s.failOverRewardedAd)},
        });
    }
    const AdIds& i = adIds;
    Json ids = {
        {"ploverPublisherId", i.ploverPublisherId},
        {"ploverAppId", i.ploverAppId},
        {"ploverBannerId", i.ploverBannerId},
        {"ploverInterstitialId", i.ploverInterstitialId},
        {"ploverRewardedVideoId", i.ploverRewardedVideoId},
        {"kestrelAdsGameId", i.kestrelAdsGameId},
        {"kestrelAdsInterstitialPlacementId", i.kestrelAdsInterstitialPlacementId},
        {"kestrelAdsRewardedPlacementId", i.kestrelAdsRewardedPlacementId},
        {"puffinAppId", i.puffinAppId},
        {"puffinAppSignature", i.puffinAppSignature},
        {"heronSdkKey", i.heronSdkKey},
        {"ospreyAppId", i.ospreyAppId},
        {"ospreyBannerId", i.ospreyBannerId},
        {"ospreyInterstitialId", i.ospreyInterstitialId},
        {"ospreyRewardedVideoId", i.ospreyRewardedVideoId},
    };
    Json doc = {
        {"appName", appName},
        {"bundleIdentifier", bundleIdentifier},
        {"appleId", appleId},
        {"platform", engine::EnumName(platform)},
        {"adShowMechanism", engine::EnumName(adShowMechanism)},
        {"stopShowingAds", stopShowingAds},
        {"useTestAds", useTestAds},
        {"scenes", sceneArray},
        {"adIds", ids},
    };
    // Indents by four spaces. The replace handler puts the Unicode replacement character in place
    // of invalid UTF-8, where the default handler would throw.
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TarnwickAds::SyncApp() {
    return ServerCommunicator::SyncAppWithServer(GenerateAppDataJson());
}

}
