/*
 * Holds the process-wide settings in one lazily built state object, which the static methods read
 * and change without locking. The two folder paths stay unset until someone sets them or first
 * asks for them, and only then are the defaults worked out from the environment. Quitting and
 * covering merely record a request or a count for other code to poll, while the sleep timeout is
 * also passed on to SDL. Opening an address first runs the checks of IsOpenableURL, then hands it
 * to an installed opener or to the system.
 */
#include "platform/core/Application.h"

#include <SDL.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/core/Debug.h"

extern char** environ;

namespace engine {

namespace {

#ifdef __ANDROID__
constexpr const char* kDefaultPlatform = "Android";
#else
constexpr const char* kDefaultPlatform = "LinuxPlayer";
#endif

// Longer addresses are refused: no store or web page needs them, and they bloat logs.
constexpr std::size_t kMaxUrlLength = 8192;

// An empty path means not decided yet. Reset assigns a fresh object, so the initializers here are
// also the values it returns to.
struct AppState {
    std::optional<std::filesystem::path> assetsPath;
    std::optional<std::filesystem::path> dataFolder;
    // The last folder persistentDataPath tried to create; a different path triggers a new attempt.
    std::filesystem::path dataFolderEnsured;
    std::string identifier = "com.leanline.game";
    std::string platform = kDefaultPlatform;
    std::string version = "0.1.0";
    bool quitRequested = false;
    int exitCode = 0;
    int targetFrameRate = -1;
    int sleepTimeout = SleepTimeout::SystemSetting;
    int covers = 0;
    bool headless = false;
    std::function<bool(std::string_view)> urlOpener;
};

AppState& State() {
    // Built at the first call, so it is ready even for code that runs during static
    // initialization.
    static AppState state;
    return state;
}

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so callers fall through to their defaults.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::filesystem::path HomeFolder() {
    if (auto home = Env("HOME")) return *home;
    // Without HOME the user database is asked, and the working directory is the last resort.
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::current_path();
}

// The address as it may appear in a log line: control characters made visible.
std::string Printable(std::string_view text) {
    std::string out;
    std::size_t limit = std::min<std::size_t>(text.size(), 200);
    for (std::size_t i = 0; i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
        if (c < 0x20 || c == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            // High half first: a newline, 0x0a, is written as \x0a.
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

}

void Application::SetAssetsPath(const std::filesystem::path& path) {
    State().assetsPath = path;
}

const std::filesystem::path& Application::assetsPath() {
    AppState& state = State();
    // The default is stored once chosen, so a later change of the environment has no effect until
    // Reset.
    if (!state.assetsPath) state.assetsPath = DefaultAssetsPath();
    return *state.assetsPath;
}

std::filesystem::path Application::DefaultAssetsPath() {
    if (auto fromEnv = Env("LEANLINE_ASSETS")) return *fromEnv;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path folder = exe.parent_path();
        // Tries the executable's folder and up to three above it: for /w/build/bin/game these are
        // /w/build/bin, /w/build, /w and the root.
        for (int level = 0; level <= 3 && !folder.empty(); ++level) {
            std::filesystem::path candidate = folder / "assets";
            if (std::filesystem::is_directory(candidate, ec)) return candidate;
            // The parent of the root is the root itself, so going on would test the same folder
            // again.
            if (folder == folder.root_path()) break;
            folder = folder.parent_path();
        }
    }
    return std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets";
}

void Application::SetDataFolder(const std::filesystem::path& path) {
    State().dataFolder = path;
}

const std::filesystem::path& Application::persistentDataPath() {
    AppState& state = State();
    if (!state.dataFolder) state.dataFolder = DefaultDataFolder();
    if (state.dataFolderEnsured != *state.dataFolder) {
        // Recorded before the attempt, so a folder that cannot be created is not retried and
        // logged at every call.
        state.dataFolderEnsured = *state.dataFolder;
        std::string error;
        if (!EnsureDataFolder(&error)) Debug::LogError(error);
    }
    return *state.dataFolder;
}

std::filesystem::path Application::DefaultDataFolder() {
    // Relative values are invalid by the XDG rules and are ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "leanline";
    }
    return HomeFolder() / ".local" / "share" / "leanline";
}

bool Application::EnsureDataFolder(std::string* error) {
    AppState& state = State();
    if (!state.dataFolder) state.dataFolder = DefaultDataFolder();
    const std::filesystem::path& folder = *state.dataFolder;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    // The second test catches a path that is still not a directory although no error was reported.
    if (ec || !std::filesystem::is_directory(folder)) {
        if (error != nullptr) {
            *error = "cannot create the data folder " + folder.string() + ": " +
                     (ec ? ec.message() : std::string("a file of that name exists"));
        }
        return false;
    }
    return true;
}

void Application::SetIdentifier(std::string identifier) {
    State().identifier = std::move(identifier);
}
const std::string& Application::identifier() {
    return State().identifier;
}

void Application::SetPlatform(std::string platform) {
    State().platform = std::move(platform);
}
const std::string& Application::platform() {
    return State().platform;
}

std::string Application::platformName() {
    std::string name = State().platform;
    constexpr std::string_view suffix = "Player";
    // The strict comparison leaves a platform named just "Player" whole instead of making it
    // empty.
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

void Application::SetVersion(std::string version) {
    State().version = std::move(version);
}
const std::string& Application::version() {
    return State().version;
}

void Application::Quit(int exitCode) {
    State().quitRequested = true;
    State().exitCode = exitCode;
}
bool Application::isQuitRequested() {
    return State().quitRequested;
}
int Application::exitCode() {
    return State().exitCode;
}
void Application::ClearQuitRequest() {
    State().quitRequested = false;
    State().exitCode = 0;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates are all stored as -1, so readers have one value to test for no
    // limit.
    State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetHeadless(bool headless) {
    State().headless = headless;
}
bool Application::isHeadless() {
    return State().headless;
}

void Application::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
    ApplySleepTimeout();
}
int Application::sleepTimeout() {
    return State().sleepTimeout;
}

void Application::ApplySleepTimeout() {
    // Before video is up the value is only stored; a later call applies it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (State().sleepTimeout == SleepTimeout::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

// Checks run from cheap to specific, and the first one that fails gives the reason. The address is
// judged by its text alone; nothing is looked up.
bool Application::IsOpenableURL(std::string_view url, std::string* reason) {
    auto refuse = [&](std::string text) {
        if (reason != nullptr) *reason = std::move(text);
        return false;
    };
    if (url.empty()) return refuse("the address is empty");
    if (url.size() > kMaxUrlLength) return refuse("the address is too long");
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return refuse("the address holds spaces or control characters");
    }
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return refuse("the address has no scheme");
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // A scheme starts with a letter; digits, plus, minus and dot may follow. So "1http:" is
        // refused here.
        bool valid =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!valid) return refuse("the address has no scheme");
        // Lower case makes "HTTPS:" match the list below.
        scheme += static_cast<char>(std::tolower(c));
    }
    static constexpr std::array<std::string_view, 4> allowed{"http", "https", "market", "mailto"};
    if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) {
        return refuse("the scheme \"" + scheme + "\" is not allowed");
    }
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
            rest[2] == '#') {
            return refuse("the address has no host");
        }
    } else if (rest.empty()) {
        return refuse("the address is empty after its scheme");
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    std::string reason;
    if (!IsOpenableURL(url, &reason)) {
        Debug::LogWarning("Application.OpenURL refused \"" + Printable(url) + "\": " + reason);
        return false;
    }
    // A replacement opener sees only addresses that passed the check, and its answer is returned
    // as it is.
    if (State().urlOpener) return State().urlOpener(url);
    // The desktop's opener runs as a program of its own with the address as its
    // one argument: no shell ever reads the address.
    std::string text(url);
#if defined(__linux__) && !defined(__ANDROID__)
    // The spawn call takes writable, zero-terminated strings, hence this array and the copy of the
    // address, as a string_view need not end in a zero.
    char program[] = "xdg-open";
    char* argv[] = {program, text.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error code instead of setting errno, and searches PATH for the
    // program.
    if (int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, ::environ); error != 0) {
        Debug::LogWarning("Application.OpenURL could not open \"" + Printable(url) +
                          "\": " + std::strerror(error));
        return false;
    }
    // Reaped in the background: the opener may wait for the browser.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means the opener was started; its exit status is not looked at.
    return true;
#else
    if (SDL_OpenURL(text.c_str()) != 0) {
        Debug::LogWarning("Application.OpenURL could not open \"" + Printable(url) +
                          "\": " + SDL_GetError());
        return false;
    }
    return true;
#endif
}

void Application::SetUrlOpener(std::function<bool(std::string_view)> opener) {
    State().urlOpener = std::move(opener);
}

void Application::BeginCover() {
    ++State().covers;
}

void Application::EndCover() {
    // Stopping at 0 keeps a surplus EndCover from cancelling the next BeginCover.
    State().covers = std::max(0, State().covers - 1);
}

bool Application::isCovered() {
    return State().covers > 0;
}

void Application::Reset() {
    // This also drops a pending quit, open covers and the URL opener. References obtained earlier
    // from assetsPath or persistentDataPath must not be used afterwards, since the stored paths
    // are destroyed.
    State() = AppState{};
}

}
