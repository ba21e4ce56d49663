#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/services/MainThreadCalls.h"
#include "platform/services/StoreReviewSdk.h"

namespace engine {

// The store review flow on the desktop: a small "rate this game" dialog with
// "Rate now" and "Not now"; the flow completes when the player closes it
// either way, as a store's would. "Rate now" opens the store page address set
// with SetStorePage, if any.
class DesktopStoreReviewSdk final : public StoreReviewSdk {
public:
    ~DesktopStoreReviewSdk() override;
    void RequestReviewFlow(Done done) override;
    void LaunchReviewFlow(Done done) override;
    void EndFrame() override;

    static void SetStorePage(std::string url);
    GameObject* dialog() const { return dialog_.get(); }
    // What the dialog's buttons do.
    void Close(bool rate);

private:
    MainThreadCalls calls_;
    Ref<GameObject> dialog_;
    Done launched_;
};

}
