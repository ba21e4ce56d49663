/*
 * Tests the process-wide Application settings: which addresses reach the URL opener, how the data
 * and assets folders are chosen, and how quit, frame rate and sleep values behave. These settings
 * are static, so the fixture resets them around each test, and tests that change the environment
 * halfway reset them again. Environment variables are changed through a scope object that puts the
 * former state back. Paths are built inside temporary folders, and a log capture in the fixture
 * counts what was reported.
 */
#include "platform/core/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/core/Debug.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the environment changes. A value of nullopt clears the variable,
    // which differs from setting it to an empty string.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // left behind as an empty value.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Held as a pointer, not a copy, so the name must outlive the scope; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Application::Reset();
    }
    void TearDown() override {
        Application::Reset();
        Debug::SetEchoToStderr(true);
    }
    // GoogleTest builds a new fixture for each test, so the counts never carry over from one test
    // to the next.
    LogCapture log;
};

TEST_F(ApplicationTest, OpenURLOpensOnlyAllowedSchemes) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](std::string_view url) {
        // The view does not own its text, so the address is copied into a string to be compared
        // after the call.
        opened.emplace_back(url);
        return true;
    });
    const std::vector<std::string> allowed{
        "https://example.com/privacy",         "http://example.com",
        "HTTPS://EXAMPLE.COM/apps?id=1&x=%20", "market://details?id=com.leanline.game",
        "mailto:support@example.com",
    };
    // The groups are: empty text, schemes that are not allowed, no scheme, a web scheme without a
    // host, mail without a recipient, a space or line break, a leading dash, and excess length.
    // The last address has 20 + 9000 = 9020 characters and is otherwise well formed.
    const std::vector<std::string> refused{
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "intent://scan/#Intent;end",
        "steam://run/1",
        "example.com/no-scheme",
        "://missing",
        "https:relative",
        "https:///no-host",
        "https://",
        "mailto:",
        "https://example.com/a b",
        "https://example.com/\n--option",
        "-https://example.com",
        "https://example.com/" + std::string(9000, 'a'),
    };
    for (const std::string& url : allowed) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(Application::OpenURL(url));
    }
    // Order and spelling must both match: the upper-case address passes the scheme check yet
    // reaches the opener unchanged.
    EXPECT_EQ(opened, allowed);
    EXPECT_EQ(log.lines().size(), 0u);
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        // Without this the warnings would add up, and the second refused address would already see
        // a count of 2.
        log.Clear();
        EXPECT_FALSE(Application::OpenURL(url));
        // ASSERT leaves the test on a mismatch, so the index into lines() below is not reached
        // with an empty list.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        // Log lines never carry the control characters of an address.
        EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
    }
    // The count has not grown, so no refused address got as far as the opener.
    EXPECT_EQ(opened.size(), allowed.size());
}

TEST_F(ApplicationTest, OpenURLReportsTheOpenersResult) {
    // The address itself is allowed, so the false can only come from the opener.
    Application::SetUrlOpener([](std::string_view) { return false; });
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

TEST_F(ApplicationTest, DataFolderFollowsXdgDataHome) {
    test::TempFolder home;
    // Stays in force for the whole test, so the fallback below the home folder also lands in the
    // temporary folder.
    ScopedEnv homeEnv("HOME", home.path().string());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (home / "xdg").string());
        EXPECT_EQ(Application::DefaultDataFolder(), home / "xdg" / "leanline");
        EXPECT_EQ(Application::persistentDataPath(), home / "xdg" / "leanline");
        EXPECT_TRUE(std::filesystem::is_directory(home / "xdg" / "leanline"));
    }
    // Forgets the folder chosen under the first setting, so the next block works it out from the
    // changed environment.
    Application::Reset();
    {
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        // Nothing else in this block touches the folder, so asking for the path is what creates
        // it.
        EXPECT_EQ(Application::persistentDataPath(), home / ".local" / "share" / "leanline");
        EXPECT_TRUE(std::filesystem::is_directory(home / ".local" / "share" / "leanline"));
    }
    {
        // A relative value is ignored as if the variable were unset, and the folder below HOME is
        // used.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(Application::DefaultDataFolder(), home / ".local" / "share" / "leanline");
    }
    Application::SetDataFolder(home / "chosen");
    EXPECT_EQ(Application::persistentDataPath(), home / "chosen");
    EXPECT_TRUE(std::filesystem::is_directory(home / "chosen"));
}

TEST_F(ApplicationTest, DataFolderThatCannotBeMadeIsReported) {
    test::TempFolder dir;
    // A plain file stands where a parent folder is needed, so creation fails whatever rights the
    // test runs with.
    dir.Write("blocker", "a file");
    Application::SetDataFolder(dir / "blocker" / "leanline");
    std::string error;
    EXPECT_FALSE(Application::EnsureDataFolder(&error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    // The path is still returned after the failure; callers can't tell from it that the folder is
    // missing.
    EXPECT_EQ(Application::persistentDataPath(), dir / "blocker" / "leanline");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // Asking a second time must not log again, so the error count stays at 1.
    Application::persistentDataPath();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(ApplicationTest, AssetsPathFromSettingEnvironmentOrBesideTheProgram) {
    test::TempFolder dir;
    {
        // The folder is not created here: the variable's value is returned whether or not it
        // exists.
        ScopedEnv env("LEANLINE_ASSETS", (dir / "env-assets").string());
        EXPECT_EQ(Application::assetsPath(), dir / "env-assets");
    }
    Application::Reset();
    {
        ScopedEnv env("LEANLINE_ASSETS", std::nullopt);
        std::filesystem::path found = Application::DefaultAssetsPath();
        EXPECT_EQ(found.filename(), "assets");
        // The result depends on where the test program lies, so either an existing folder or the
        // one in the source tree is accepted, the latter even if it is absent.
        EXPECT_TRUE(std::filesystem::is_directory(found) ||
                    found == std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets")
            << found;
    }
    Application::SetAssetsPath(dir.path());
    EXPECT_EQ(Application::assetsPath(), dir.path());
}

TEST_F(ApplicationTest, IdentityQuitFrameRateAndSleep) {
    EXPECT_EQ(Application::identifier(), "com.leanline.game");
    EXPECT_EQ(Application::version(), "0.1.0");
    EXPECT_EQ(Application::platform(), "LinuxPlayer");
    EXPECT_EQ(Application::platformName(), "Linux");
    Application::SetPlatform("Android");
    EXPECT_EQ(Application::platformName(), "Android");

    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit(3);
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::exitCode(), 3);
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::isQuitRequested());

    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero is stored as -1, the same value as the default, so readers have one value to check for
    // "no target".
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);

    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::NeverSleep);
}

}
}
