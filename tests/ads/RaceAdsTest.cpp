// The race asks the ad layer for its interstitials at scene index 3.

#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "platform/core/Time.h"
#include "race/RaceTestSupport.h"

namespace TarnwickStudio::test {
namespace {

TEST(RaceAdsTest, PausingTheRaceShowsTheGameplayInterstitial) {
    AdsWorld w;
    leanline::test::RaceStateGuard guard;
    leanline::test::TrackScene track(w.world);
    Scene gameplay = SceneOf({InterstitialAdNetwork::Kestrel});
    // Three empty scenes put the gameplay rules at index 3, the index the race asks for.
    w.ads->scenes = {Scene{}, Scene{}, Scene{}, gameplay};
    // The flag is needed only while the layer starts. It is cleared after the step because it
    // would also block the interstitial that the pause asks for.
    w.ads->stopShowingAds = true;  // no start-up: the stand-in adapter stays alone
    w.world.Step();
    w.ads->stopShowingAds = false;
    FakeAdapter* kestrel = w.Fake(AdapterClass::Kestrel, "TarnwickStudio.KestrelAdsController");
    kestrel->interstitialLoaded = true;
    track.race->_raceState = leanline::RaceState::Racing;
    engine::LogCapture log;
    track.race->PauseRace();
    // One show proves that the request reached index 3, since the other scenes name no network.
    EXPECT_EQ(kestrel->interstitialShows, 1);
    EXPECT_TRUE(
        log.Contains("<color=green><b>SUCCESS:</b></color> Showing interstitial ad "
                     "<color=blue>TarnwickStudio.KestrelAdsController</color> at scene "
                     "index 3"));
    track.race->PauseRace();
    // The time scale is static state, so it is put back to 1 for tests that run later in the same
    // process.
    engine::Time::SetTimeScale(1.0f);
}

}
}
