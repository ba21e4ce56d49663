#include <gtest/gtest.h>

#include <filesystem>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "career/GameDataFileHandler.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Application.h"
#include "support/TempFolder.h"

namespace leanline {
namespace {

// `--headless --scene MainMenu --seconds T` runs the menu without a window; the
// career record is read (here: made) as the menu opens.
TEST(StartupRunTest, TheMainMenuRunsHeadlessAndReadsTheCareerRecord) {
    engine::test::TempFolder folder;
    CommandLine cl;
    cl.headless = true;
    cl.scene = "MainMenu";
    cl.seconds = 1.0;
    cl.dataDir = folder.path().string();
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    ASSERT_EQ(GameApp::Run(cl), 0);
    auto text = engine::ReadWholeFile(folder / GameDataFileHandler::kFileName);
    ASSERT_TRUE(text);
    EXPECT_EQ(GameDataFileHandler::FromJson(*text), GameData{});
    EXPECT_STREQ(GameApp::kFirstScene, "Consent");
}

}
}
