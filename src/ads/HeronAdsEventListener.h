#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/services/HeronAdsSdk.h"

namespace TarnwickStudio {

// The scene object that receives the third ads SDK's event texts and hands
// each to the Heron adapter.
class HeronAdsEventListener final : public engine::Behaviour, public engine::HeronEventReceiver {
public:
    static constexpr const char* kTypeName = "HeronAdsEventListener";
    static constexpr const char* kObjectName = "HeronAdsEventListener";

    std::function<void(const std::string&)> handler;

    void OnHeronEvent(std::string_view message) override;
};

}
