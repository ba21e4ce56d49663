#include "analytics/AnalyticsComponents.h"

#include "analytics/AnalyticsLogger.h"
#include "analytics/InAppReviewManager.h"
#include "platform/data/ComponentRegistry.h"

namespace leanline {

void RegisterAnalyticsComponents() {
    engine::ComponentRegistry::Register<AnalyticsLogger>("AnalyticsLogger");
    engine::ComponentRegistry::Register<InAppReviewManager>("InAppReviewManager");
}

}
