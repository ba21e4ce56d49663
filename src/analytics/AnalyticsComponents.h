#pragma once

namespace leanline {

// Connects the analytics logger to the subsystems below it that report events
// (the race's level events). The analytics folder has no scene components.
void RegisterAnalyticsComponents();

}
