#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "career/GameDataFileHandler.h"
#include "career/GameDataManager.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

constexpr const char* kDefaultFile = R"({
  "coins": 100,
  "currentPlayer": 0,
  "currentLevel": 0,
  "unlockedLevels": 1,
  "playersData": null
})";

class GameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { GameDataManager::ResetInstance(); }
    void TearDown() override {
        engine::SimulateCrashDuringAtomicWrites(std::nullopt);
        GameDataManager::ResetInstance();
    }
    std::filesystem::path File(const std::string& name = GameDataFileHandler::kFileName) const {
        return world.dataFolder() / name;
    }
    void Write(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(engine::WriteFileAtomically(File(name), text));
    }
    std::string Read(const std::string& name = GameDataFileHandler::kFileName) const {
        return engine::ReadWholeFile(File(name)).value_or("<none>");
    }
    int CountDamagedCopies() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(world.dataFolder()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
        return n;
    }

    engine::test::TestWorld world;
};

TEST_F(GameDataManagerTest, FirstStartGivesTheDefaultsAndWritesExactlyThem) {
    GameData& data = GameDataManager::Instance().gameData;
    EXPECT_EQ(data.coins, 100);
    EXPECT_EQ(data.unlockedLevels, 1);
    EXPECT_EQ(data.currentLevel, 0);
    EXPECT_FALSE(data.playersData.has_value());
    EXPECT_EQ(Read(), kDefaultFile);
    EXPECT_TRUE(world.log().Contains("File path " + File().string() + " is invalid"));
}

TEST_F(GameDataManagerTest, WritesMembersInOrderAndReadsThemBack) {
    GameData& data = GameDataManager::Instance().gameData;
    data.coins = 2350;
    data.currentPlayer = 2;
    data.unlockedLevels = 4;
    data.playersData = std::vector<PlayerSaveableData>{{"Sport", false}, {"Tourer", true}};
    ASSERT_TRUE(GameDataManager::Instance().SaveProgress());
    EXPECT_EQ(Read(), R"({
  "coins": 2350,
  "currentPlayer": 2,
  "currentLevel": 0,
  "unlockedLevels": 4,
  "playersData": [
    {
      "name": "Sport",
      "isLocked": false
    },
    {
      "name": "Tourer",
      "isLocked": true
    }
  ]
})");
    GameData saved = data;
    GameDataManager::ResetInstance();
    EXPECT_EQ(GameDataManager::Instance().gameData, saved);
}

TEST_F(GameDataManagerTest, ExtraMembersAreIgnoredAndMissingOnesKeepTheirDefaults) {
    Write("GameData.json", R"({"coins": 7, "olderBuildMember": [1, 2], "unlockedLevels": 3})");
    GameData& data = GameDataManager::Instance().gameData;
    EXPECT_EQ(data.coins, 7);
    EXPECT_EQ(data.unlockedLevels, 3);
    EXPECT_EQ(data.currentPlayer, 0);
    EXPECT_FALSE(data.playersData.has_value());
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
}

// Every kind of damage is handled alike: the file is kept aside, the last good
// copy is loaded when there is one, and the log says which happened.
TEST_F(GameDataManagerTest, ADamagedFileIsKeptAsideAndTheLastGoodCopyLoaded) {
    const char* damaged[] = {
        R"({"coins": 12)",                           // cut short
        R"({"coins": "many"})",                      // wrong type
        R"({"coins": 3000000000})",                  // out of range
        R"({"coins": 1.5})",                         // not whole
        R"([100, 0, 0, 1])",                         // not an object
        R"({"playersData": {"name": "Sport"}})",     // not an array
        R"({"playersData": [{"isLocked": "yes"}]})"  // wrong member type
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        for (bool withBackup : {true, false}) {
            std::filesystem::remove(File("GameData.json.bak"));
            if (withBackup) Write("GameData.json.bak", R"({"coins": 640, "unlockedLevels": 5})");
            int before = CountDamagedCopies();
            Write("GameData.json", text);
            world.log().Clear();
            GameDataManager::ResetInstance();
            const GameData& data = GameDataManager::Instance().gameData;

            EXPECT_EQ(data.coins, withBackup ? 640 : 100);
            EXPECT_EQ(data.unlockedLevels, withBackup ? 5 : 1);
            EXPECT_EQ(CountDamagedCopies(), before + 1);
            EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(world.log().ContainsSubstring(withBackup ? "loaded the last good copy"
                                                                 : "there is no last good copy"));
            // The record in use is on disk again.
            EXPECT_EQ(GameDataFileHandler::LocalReadGameData(), data);
        }
    }
    // Each damaged file is still there to be looked at.
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(world.dataFolder()))
        if (e.path().filename().string().rfind("GameData.json.damaged-", 0) == 0 &&
            engine::ReadWholeFile(e.path()).value_or("").find("coins\": 12") != std::string::npos)
            ++kept;
    EXPECT_EQ(kept, 2);
}

TEST_F(GameDataManagerTest, ADamagedBackupIsKeptAsideTooAndTheDefaultsLoad) {
    Write("GameData.json", "{");
    Write("GameData.json.bak", "}");
    EXPECT_EQ(GameDataManager::Instance().gameData, GameData{});
    EXPECT_EQ(CountDamagedCopies(), 2);
    EXPECT_TRUE(world.log().ContainsSubstring("the last good copy is damaged too"));
}

TEST_F(GameDataManagerTest, EverySaveKeepsThePreviousRecordAsTheBackup) {
    GameDataManager& manager = GameDataManager::Instance();
    manager.gameData.coins = 1;
    manager.SaveProgress();
    manager.gameData.coins = 2;
    manager.SaveProgress();
    EXPECT_EQ(GameDataFileHandler::Read(File("GameData.json.bak")).data->coins, 1);
    EXPECT_EQ(GameDataFileHandler::LocalReadGameData()->coins, 2);
}

TEST_F(GameDataManagerTest, AFailedWriteKeepsTheRecordAndTheNextSaveWritesIt) {
    GameDataManager& manager = GameDataManager::Instance();
    manager.gameData.coins = 555;
    engine::SimulateCrashDuringAtomicWrites(10);
    world.log().Clear();
    EXPECT_FALSE(manager.SaveProgress());
    EXPECT_TRUE(manager.savePending());
    EXPECT_EQ(manager.gameData.coins, 555);
    EXPECT_EQ(Read(), kDefaultFile);
    ASSERT_EQ(world.log().Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().ContainsSubstring("Cannot save the career record to"));

    engine::SimulateCrashDuringAtomicWrites(std::nullopt);
    EXPECT_TRUE(manager.SaveProgress());
    EXPECT_FALSE(manager.savePending());
    EXPECT_EQ(GameDataFileHandler::LocalReadGameData()->coins, 555);
}

// A child process saves the record over and over (coins 101, 102, ...) and tells
// the parent after each save; it is killed at a random moment. The file on disk
// must then hold the last record reported saved, or the one being written. The
// folder is in memory when the system has one, since what is tested is a killed
// process, not a lost disk flush, and 500 kills must stay quick.
TEST_F(GameDataManagerTest, AKillAtAnyMomentLeavesTheOldOrTheNewRecord) {
    std::filesystem::path folder = world.dataFolder();
    std::string pattern = "/dev/shm/leanline-career-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(pattern.data())) folder = pattern;
    struct Cleanup {
        std::filesystem::path folder, original;
        ~Cleanup() {
            engine::Application::SetDataFolder(original);
            if (folder != original) std::filesystem::remove_all(folder);
        }
    } cleanup{folder, world.dataFolder()};
    engine::Application::SetDataFolder(folder);
    GameDataFileHandler::LocalSaveGameData(GameData{});
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    constexpr int kKills = 500;
    int killedMidSave = 0;
    int lastCoins = 100;
    for (int round = 0; round < kKills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            GameData data;
            for (int coins = lastCoins + 1;; ++coins) {
                data.coins = coins;
                if (!GameDataFileHandler::LocalSaveGameData(data)) _exit(3);
                if (write(pipeFds[1], &coins, sizeof coins) != sizeof coins) _exit(4);
            }
        }
        close(pipeFds[1]);
        // The kill lands at a random moment after the child's first save, so
        // every round gets somewhere however slowly the child starts (a
        // sanitizer build on a loaded machine took longer than the delays).
        int saved = lastCoins, value = 0;
        ASSERT_EQ(read(pipeFds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;
        while (read(pipeFds[0], &value, sizeof value) == sizeof value)
            saved = value;
        close(pipeFds[0]);

        auto onDisk = GameDataFileHandler::Read(GameDataFileHandler::FilePath());
        ASSERT_EQ(onDisk.status, GameDataFileHandler::ReadStatus::Loaded)
            << "round " << round << ": " << onDisk.error;
        int coins = onDisk.data->coins;
        ASSERT_TRUE(coins == saved || coins == saved + 1)
            << "round " << round << ": saved " << saved << ", file holds " << coins;
        if (coins == saved + 1) ++killedMidSave;
        lastCoins = coins;
        // Leftovers of writes cut short are cleared as the game does at start.
        GameDataFileHandler::RemoveLeftovers();
    }
    // The children got somewhere, so kills landed between saves and inside them.
    EXPECT_GT(lastCoins, 100 + kKills);
    RecordProperty("killedAfterRenameBeforeReport", killedMidSave);
}

}
}
