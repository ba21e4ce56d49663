#include "platform/services/CustomAnalytics.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopCustomAnalytics.h"

namespace engine {

CustomAnalytics* CustomAnalytics::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* service = engine->GetModule<CustomAnalytics>()) return service;
    return engine->AddModule<CustomAnalytics>(std::make_unique<DesktopCustomAnalytics>());
}

void CustomAnalytics::CustomEvent(const std::string& name) {
    if (CustomAnalytics* service = Get()) service->Send(name);
}

}
