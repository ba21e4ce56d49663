#pragma once

#include <string>

#include "platform/services/StoreReviewSdk.h"

namespace engine {

// The store review flow for tests: each step answers at once with the error
// the test set (empty: success), and is counted.
class ScriptedStoreReviewSdk final : public StoreReviewSdk {
public:
    void RequestReviewFlow(Done done) override {
        ++requests;
        if (done) done(requestError);
    }
    void LaunchReviewFlow(Done done) override {
        ++launches;
        if (done) done(launchError);
    }

    std::string requestError, launchError;
    int requests = 0, launches = 0;
};

}
