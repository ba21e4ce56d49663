#pragma once

#include <functional>

namespace leanline {

// Runs one run of the game. An exception that escapes it (a fault in the game,
// never a data error) still saves the preferences, so currency and best times
// earned before the fault are kept; it is reported in one line on stderr and the
// run ends with status 1.
int RunSavingPreferences(const std::function<int()>& run);

}
