#pragma once

namespace leanline {

// Registers the analytics wrapper and the review prompt, and connects the
// analytics logger to the subsystems below it that report events (the race's
// level events).
void RegisterAnalyticsComponents();

}
