#pragma once

namespace leanline {

// Registers the analytics and store review components.
void RegisterAnalyticsComponents();

}
