/*
 * Finds the analytics SDK module of the running engine, adding the desktop one when there is none,
 * and turns dependency states into text.
 */
#include "platform/services/AnalyticsSdk.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopAnalyticsSdk.h"

namespace engine {

AnalyticsSdk* AnalyticsSdk::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    // A module that is already there wins, so a test's double must be added before the first Get;
    // after that the desktop SDK is the one found.
    if (auto* sdk = engine->GetModule<AnalyticsSdk>()) return sdk;
    return engine->AddModule<AnalyticsSdk>(std::make_unique<DesktopAnalyticsSdk>());
}

const char* AnalyticsSdk::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

}
