#include "analytics/AnalyticsComponents.h"

#include "analytics/AnalyticsLogger.h"
#include "analytics/InAppReviewManager.h"
#include "race/RaceAnalyticsSeam.h"
#include "race/RaceReviewSeam.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterAnalyticsComponents() {
    RegisterComponent<AnalyticsLogger>();
    RegisterComponent<InAppReviewManager>();
    RaceReviewSeam::askForReview = &InAppReviewManager::RequestReview;
    RaceAnalyticsSeam::logEvent = [](std::string_view name, std::string_view parameterName,
                                     std::string_view parameterValue) {
        AnalyticsLogger::LogEvent(name, parameterName, parameterValue);
    };
}

}
