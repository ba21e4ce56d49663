#pragma once

namespace leanline {

// The advertising layer, asked for a full-screen advert at pauses and after the
// results. To be implemented by the ads controller (ads) when it arrives.
class RaceAdsSeam {
public:
    virtual ~RaceAdsSeam() = default;
    virtual void ShowInterstitial(int sceneIndex) = 0;
};

}
