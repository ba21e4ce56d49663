/*
 * Hands back the run's own status when it returns normally; either catch closes the preferences
 * before reporting, then falls through to the shared status 1.
 */
#include "app/ExitGuard.h"

#include <cstdio>
#include <exception>

#include "platform/data/PlayerPrefs.h"

namespace leanline {

int RunSavingPreferences(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        engine::PlayerPrefs::Close();
        std::fprintf(stderr, "leanline: stopped by an internal error: %s\n", e.what());
    } catch (...) {
        engine::PlayerPrefs::Close();
        std::fprintf(stderr, "leanline: stopped by an internal error\n");
    }
    return 1;
}

}
