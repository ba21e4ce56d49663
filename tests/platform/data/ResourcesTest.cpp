/*
 * Checks how text resources are found by name below assets/resources, which names are turned away,
 * and what happens to bytes that are not UTF-8. The tests write real files into a temporary
 * folder, point Application at its assets subfolder and compare the optional text that LoadText
 * returns. A log capture living as long as the fixture lets them check the warnings as well.
 */
#include "platform/data/Resources.h"

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo setting is global, so TearDown has to switch it on again for tests that run
        // later.
        Debug::SetEchoToStderr(false);
        // The assets root is a subfolder, which leaves room in the temporary folder for files that
        // lie outside the assets.
        Application::SetAssetsPath(assets / "assets");
        assets.Write("assets/resources/RacerNames.txt", "Ann\nBo\n");
    }
    void TearDown() override {
        Application::Reset();
        Debug::SetEchoToStderr(true);
    }
    test::TempFolder assets;
    LogCapture log;
};

TEST_F(ResourcesTest, LoadsNameDotTxtOrTheExactName) {
    EXPECT_EQ(Resources::folder(), assets / "assets" / "resources");
    EXPECT_EQ(Resources::LoadText("RacerNames").value_or(""), "Ann\nBo\n");

    assets.Write("assets/resources/PlayerVehicles/Racer.txt", "racer");
    EXPECT_EQ(Resources::LoadText("PlayerVehicles/Racer").value_or(""), "racer");

    assets.Write("assets/resources/notes.md", "exact");
    EXPECT_EQ(Resources::LoadText("notes.md").value_or(""), "exact");

    // NAME.txt wins over a file named NAME.
    assets.Write("assets/resources/Both", "plain");
    assets.Write("assets/resources/Both.txt", "with extension");
    EXPECT_EQ(Resources::LoadText("Both").value_or(""), "with extension");

    // EF BB BF is the UTF-8 byte order mark; the loaded text has to start at the L.
    assets.Write("assets/resources/Bom.txt", "\xEF\xBB\xBFLine");
    EXPECT_EQ(Resources::LoadText("Bom").value_or(""), "Line");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(ResourcesTest, MissingResourceLogsOneWarningNamingIt) {
    EXPECT_FALSE(Resources::LoadText("OpponentNames").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("\"OpponentNames\""), std::string::npos);

    // A folder of that name is not a text resource.
    std::filesystem::create_directories(assets / "assets" / "resources" / "Folder");
    EXPECT_FALSE(Resources::LoadText("Folder").has_value());
}

TEST_F(ResourcesTest, NamesLeavingTheFolderAreRefused) {
    assets.Write("assets/secret.txt", "secret");
    assets.Write("outside.txt", "outside");
    // The link leads back to the temporary folder, so "link/outside" would reach outside.txt
    // without any ".." in the name.
    std::filesystem::create_directory_symlink(assets.path(),
                                              assets / "assets" / "resources" / "link");
    // With .txt added, "../secret" and the absolute path point at files that exist, so a missing
    // file can't explain their refusal. The last name needs its explicit length, 5 + 1 + 5 = 11,
    // or the string would end at the zero byte.
    const std::vector<std::string> names{"../secret",
                                         "PlayerVehicles/../../secret",
                                         "./RacerNames",
                                         "PlayerVehicles//RacerNames",
                                         (assets / "outside").string(),
                                         "..\\secret",
                                         "link/outside",
                                         "",
                                         std::string("Racer\0Names", 11)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Clearing here makes the count below belong to this name alone.
        log.Clear();
        EXPECT_FALSE(Resources::LoadText(name).has_value());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
}

}
}

namespace engine {
namespace {

TEST_F(ResourcesTest, TextThatIsNotUtf8IsMendedWhereItIsRead) {
    // A name list saved in a single-byte code page, with a stray byte at the end.
    assets.Write("assets/resources/RacerNames.txt", "Ren\xE9\nBo\xFF\n");
    // Both stray bytes become U+FFFD, written EF BF BD, while the line breaks after them survive.
    // Two bad bytes still give a single warning.
    EXPECT_EQ(Resources::LoadText("RacerNames").value_or(""), "Ren\xEF\xBF\xBD\nBo\xEF\xBF\xBD\n");
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring("RacerNames.txt is not valid UTF-8"));
}

}
}
