/*
 * Checks how a run ends: an exception escaping it becomes status 1 and one line on stderr, with
 * preferences still saved, while a locked data folder stops the game with the same status and
 * leaves no files of its own there.
 */
#include "app/ExitGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolderLock.h"
#include "platform/data/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace leanline {
namespace {

using engine::PlayerPrefs;

TEST(ExitGuardTest, AnEscapingErrorStillSavesWhatTheRunEarned) {
    engine::test::TempFolder folder;
    ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
    testing::internal::CaptureStderr();
    int status = RunSavingPreferences([]() -> int {
        // Nothing here asks for a save, and the throw skips the rest of the run.
        PlayerPrefs::SetInt("Currency", 1500);
        throw std::runtime_error("[json.exception.type_error.316] invalid UTF-8 byte");
    });
    std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stderrText,
              "leanline: stopped by an internal error: [json.exception.type_error.316] invalid "
              "UTF-8 byte\n");
    // A missing file reads as empty text, so the searches below fail with a message.
    std::string text = engine::ReadWholeFile(folder / PlayerPrefs::kFileName).value_or("");
    EXPECT_NE(text.find("\"Currency\""), std::string::npos) << text;
    EXPECT_NE(text.find("1500"), std::string::npos) << text;
    PlayerPrefs::Reset();
}

TEST(ExitGuardTest, ARunThatReturnsKeepsItsStatus) {
    // 2 differs from both 0 and the 1 of an escaped error, so it must have been passed through.
    EXPECT_EQ(RunSavingPreferences([] { return 2; }), 2);
}

TEST(SecondInstanceTest, AGameOnALockedDataFolderSaysSoInOneLineAndStops) {
    engine::test::TempFolder folder;
    std::string error;
    // Stays in scope through the run below, which meets the lock as a second instance would.
    auto held = engine::DataFolderLock::Acquire(folder.path(), &error);
    ASSERT_NE(held, nullptr) << error;
    auto commandLine = CommandLine::Parse(
        {"--headless", "--seconds", "0.1", "--scene", "Demo", "--data-dir", folder.path().string()},
        &error);
    ASSERT_TRUE(commandLine) << error;
    testing::internal::CaptureStderr();
    int status = GameApp::Run(*commandLine);
    std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stderrText,
              "leanline: another instance of the game is using " + folder.path().string() + "\n");
    // The refusal has to come before preferences or the log are created in the other instance's
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder / PlayerPrefs::kFileName));
    EXPECT_FALSE(std::filesystem::exists(folder / "leanline.log"));
}

}
}
