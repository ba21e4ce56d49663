#pragma once

namespace leanline {

// The advertising layer, asked for a full-screen advert at pauses and after the
// results (scene index 3). Implemented by the ad layer, TarnwickAds (ads).
class RaceAdsSeam {
public:
    virtual ~RaceAdsSeam() = default;
    virtual void ShowInterstitial(int sceneIndex) = 0;
};

}
