/*
 * Checks a store of named int, float and string preferences that lives in memory and is tied to a
 * JSON file while a folder is open. Open loads the file, Save writes it, Close saves and detaches,
 * and Reset drops everything in memory without saving, which is how the tests imitate a new run of
 * the program. The store is static and shared by all tests, so the fixture resets it before and
 * after each one. Much of the work is on failure: damaged files, unreadable entries, saves cut
 * short and folders that vanish must not cost the player stored values.
 */
#include "platform/data/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Gives each test a folder of its own and a log capture. The store is reset in SetUp as well as
// TearDown, because it outlives the single test.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        PlayerPrefs::Reset();
    }
    void TearDown() override {
        // The simulated crash is a global setting too; left on, it would make the saves of later
        // tests fail. The store is then reset before the members, and with them the folder, are
        // destroyed.
        SimulateCrashDuringAtomicWrites(std::nullopt);
        PlayerPrefs::Reset();
        Debug::SetEchoToStderr(true);
    }
    std::filesystem::path prefsFile() const { return dir / PlayerPrefs::kFileName; }
    // Lists the files set aside by Open, whose names add ".damaged-" and a suffix to the file's
    // name. They are sorted because a directory iterator gives no fixed order.
    std::vector<std::filesystem::path> DamagedCopies() const {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with("preferences.json.damaged-")) {
                copies.push_back(entry.path());
            }
        }
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    test::TempFolder dir;
    LogCapture log;
};

std::string FloatKey(std::size_t i) {
    std::string key = "f";
    key += std::to_string(i);
    return key;
}

// Tells -0 from 0, which == does not.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(PlayerPrefsTest, ValuesAreTypedAndAnotherTypeReadsAsAbsent) {
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "Rider"), "Rider");

    PlayerPrefs::SetInt("Laps", 5);
    PlayerPrefs::SetFloat("MasterVolume", 0.25f);
    PlayerPrefs::SetString("AiDifficulty", "Hard");
    EXPECT_EQ(PlayerPrefs::GetInt("Laps", 3), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume", 1.0f), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("AiDifficulty"), "Hard");

    // No conversion takes place: an int read as a float gives the caller's default, even though 5
    // would fit a float exactly.
    EXPECT_EQ(PlayerPrefs::GetFloat("Laps", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Laps", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("MasterVolume", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("MasterVolume", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("AiDifficulty", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("AiDifficulty", 2.0f), 2.0f);

    // Setting another type replaces the value.
    PlayerPrefs::SetString("Laps", "4");
    // A key holds one value of one type, so the earlier int is gone, and the text "4" is not
    // parsed as a number.
    EXPECT_EQ(PlayerPrefs::GetInt("Laps", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Laps"), "4");
}

// A stored value that equals a caller's default must still read as present, and
// every other type as absent, including values read back from a hand-edited file.
TEST_F(PlayerPrefsTest, TryReadsGiveTheStoredValueOnlyForItsOwnType) {
    // Written before Open, since the file is read at that point. "Volume" holds the text "NaN",
    // which counts as a valid float, because JSON has no number for it.
    dir.Write(PlayerPrefs::kFileName, R"({
        "Laps": {"type": "int", "value": 0},
        "Volume": {"type": "float", "value": "NaN"},
        "Name": {"type": "string", "value": ""},
        "Broken": {"type": "int", "value": "three"}
    })");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Set after Open, which replaces what is in memory with the contents of the file.
    PlayerPrefs::SetFloat("Zero", 0.0f);
    // One expected result per type; nullopt means the key must read as absent for that type.
    // "Laps" stores 0, the same value GetInt gives for a missing key, and only TryGetInt tells the
    // two apart.
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    } cases[] = {
        {"Laps", 0, std::nullopt, std::nullopt},
        {"Zero", std::nullopt, 0.0f, std::nullopt},
        {"Name", std::nullopt, std::nullopt, ""},
        {"Broken", std::nullopt, std::nullopt, std::nullopt},
        {"Absent", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::TryGetInt(c.key), c.asInt);
        EXPECT_EQ(PlayerPrefs::TryGetFloat(c.key), c.asFloat);
        EXPECT_EQ(PlayerPrefs::TryGetString(c.key), c.asString);
    }
    // Kept out of the table because NaN is not equal to itself, so comparing optionals would fail.
    std::optional<float> volume = PlayerPrefs::TryGetFloat("Volume");
    ASSERT_TRUE(volume.has_value());
    EXPECT_TRUE(std::isnan(*volume));
    EXPECT_FALSE(PlayerPrefs::TryGetInt("Volume"));

    PlayerPrefs::DeleteKey("Laps");
    EXPECT_FALSE(PlayerPrefs::TryGetInt("Laps"));
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    EXPECT_FALSE(PlayerPrefs::HasKey("CONSENT_GIVEN"));
    PlayerPrefs::SetInt("CONSENT_GIVEN", 1);
    PlayerPrefs::SetString("PlayerName", "");
    PlayerPrefs::SetFloat("BestTimeFloatTrack1", 61.5f);
    EXPECT_TRUE(PlayerPrefs::HasKey("CONSENT_GIVEN"));
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));
    // Keys are case-sensitive.
    EXPECT_FALSE(PlayerPrefs::HasKey("consent_given"));

    PlayerPrefs::DeleteKey("CONSENT_GIVEN");
    // Deleting a key that does not exist has no effect.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("CONSENT_GIVEN"));
    EXPECT_EQ(PlayerPrefs::GetInt("CONSENT_GIVEN", 0), 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerName"));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_FALSE(PlayerPrefs::HasKey("BestTimeFloatTrack1"));
}

TEST_F(PlayerPrefsTest, SaveAndReopenGiveBackEveryValueExactly) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Values that a careless text format would lose: the sign of -0, the smallest denormal, and
    // the infinities and NaN, which JSON numbers cannot express. The literal 16777217 is 2^24 + 1
    // and already rounds to 16777216 as a float, so that is the value expected back.
    const std::vector<float> floats{0.1f,
                                    1.0f / 3.0f,
                                    -0.0f,
                                    16777217.0f,
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::min(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t i = 0; i < floats.size(); ++i) {
        PlayerPrefs::SetFloat(FloatKey(i), floats[i]);
    }
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    // Non-ASCII letters, quotes, a line break, a tab and a backslash, most of which need escaping
    // in JSON.
    const std::string text = "Ünïcødé \"quoted\"\n\ttab \\ back";
    PlayerPrefs::SetString("text", text);
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Reset();
    // Shows that memory is empty, so that what follows can only come from the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("min"));
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(i);
        // The default is not among the stored values, so a lost key cannot pass for a stored one.
        float back = PlayerPrefs::GetFloat(FloatKey(i), 42.0f);
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_TRUE(SameBits(back, floats[i])) << back << " vs " << floats[i];
        }
    }
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetString("text"), text);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    // The store must not complain about a file it wrote itself.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(PlayerPrefsTest, FileHoldsOneObjectOfTypedEntries) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Laps", 3);
    PlayerPrefs::SetFloat("MasterVolume", 0.5f);
    PlayerPrefs::SetString("RaceType", "Circuit");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Compared as parsed JSON, so that spacing and the order of keys do not matter.
    Json file = Json::parse(dir.Read(PlayerPrefs::kFileName));
    EXPECT_EQ(file, Json::parse(R"({
        "Laps": {"type": "int", "value": 3},
        "MasterVolume": {"type": "float", "value": 0.5},
        "RaceType": {"type": "string", "value": "Circuit"}
    })"));
}

TEST_F(PlayerPrefsTest, ValuesReachTheDiskOnlyAtSaveOrClose) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::filePath(), prefsFile());
    PlayerPrefs::SetInt("SelectedTrack", 2);
    // Setting a value does not create the file; the first save does.
    EXPECT_FALSE(std::filesystem::exists(prefsFile()));
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(dir.Read(PlayerPrefs::kFileName).find("SelectedTrack"), std::string::npos);

    PlayerPrefs::SetInt("FIRST_PLAY", 1);
    // The earlier save does not make later changes write through; they wait in memory for the next
    // save or close.
    EXPECT_EQ(dir.Read(PlayerPrefs::kFileName).find("FIRST_PLAY"), std::string::npos);
    ASSERT_TRUE(PlayerPrefs::Close());
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_NE(dir.Read(PlayerPrefs::kFileName).find("FIRST_PLAY"), std::string::npos);

    // Detached: later changes stay in memory and leave the file alone.
    PlayerPrefs::SetInt("Late", 1);
    // With no folder open there is nothing to write, and that counts as success.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(dir.Read(PlayerPrefs::kFileName).find("Late"), std::string::npos);
}

TEST_F(PlayerPrefsTest, WithoutOpenTheStoreWritesNothing) {
    PlayerPrefs::SetInt("Laps", 2);
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Includes text that is no JSON, an object cut off before its last brace, and valid JSON whose
    // top level is not an object. All are treated alike.
    const std::vector<std::string> damaged{"not json at all",
                                           "{\"Laps\": {\"type\": \"int\", \"value\": 3}",
                                           "[1, 2, 3]", "\"just a string\"", ""};
    for (const std::string& contents : damaged) {
        SCOPED_TRACE(contents);
        // Detaches the store before the file is replaced, because opening a folder first saves the
        // one still open.
        PlayerPrefs::Reset();
        log.Clear();
        dir.Write(PlayerPrefs::kFileName, contents);
        std::vector<std::filesystem::path> before = DamagedCopies();

        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // Nothing is salvaged: the cut-off text has a complete "Laps" entry, but it is dropped
        // with the rest.
        EXPECT_FALSE(PlayerPrefs::HasKey("Laps"));
        // The file is moved, not copied, so the next save starts from nothing.
        EXPECT_FALSE(std::filesystem::exists(prefsFile()));
        std::vector<std::filesystem::path> after = DamagedCopies();
        ASSERT_EQ(after.size(), before.size() + 1);
        std::filesystem::path copy;
        // The copy made in this round is the one path that was not listed before it.
        for (const auto& path : after) {
            if (std::find(before.begin(), before.end(), path) == before.end()) copy = path;
        }
        // The fallback "?" matches none of the contents, so a failed read cannot pass.
        EXPECT_EQ(ReadWholeFile(copy).value_or("?"), contents);

        std::vector<LogLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find(prefsFile().string() + " is damaged"), std::string::npos)
            << lines[0].text;
        EXPECT_NE(lines[0].text.find("kept it as " + copy.string() + " and"), std::string::npos)
            << lines[0].text;
    }
    // Copies made within the same second get distinct names; none was overwritten.
    EXPECT_EQ(DamagedCopies().size(), damaged.size());

    // The next save writes a fresh file.
    PlayerPrefs::SetInt("Laps", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 4);
}

TEST_F(PlayerPrefsTest, BadEntriesAreSkippedOneWarningEachAndKeptInTheFile) {
    // The int 2.0 is accepted because it is a whole number, while 3000000000 is refused as larger
    // than the int limit of 2147483647.
    dir.Write(PlayerPrefs::kFileName, R"({
        "Laps": {"type": "int", "value": 3},
        "Opponents": {"type": "int", "value": 2.0},
        "Huge": {"type": "int", "value": 3000000000},
        "Volume": {"type": "float", "value": "loud"},
        "Name": {"type": "string", "value": 12},
        "Flag": {"type": "bool", "value": true},
        "Bare": 5,
        "NoValue": {"type": "int"},
        "AiDifficulty": {"type": "string", "value": "Easy"}
    })");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Opponents"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("AiDifficulty"), "Easy");
    for (const char* key : {"Huge", "Volume", "Name", "Flag", "Bare", "NoValue"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        // The key is looked up with its quotes, so that a warning has to name it as a key; a word
        // such as "Name" could otherwise match by chance.
        std::string quoted = "\"";
        quoted += key;
        quoted += '"';
        EXPECT_TRUE(log.ContainsSubstring(quoted));
    }
    // One for each key in the loop above. "Opponents" is read without complaint.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6u);
    // Bad entries do not make the file damaged, so it stays in place.
    EXPECT_TRUE(DamagedCopies().empty());

    // Entries this build cannot read survive a save, unless replaced.
    PlayerPrefs::SetInt("Volume", 1);
    // Deleting works on an unread entry as well, although HasKey says it is absent.
    PlayerPrefs::DeleteKey("Bare");
    ASSERT_TRUE(PlayerPrefs::Save());
    Json file = Json::parse(dir.Read(PlayerPrefs::kFileName));
    // Neither read nor touched, so it is written back as it was.
    EXPECT_EQ(file["Flag"], Json::parse(R"({"type": "bool", "value": true})"));
    EXPECT_EQ(file["Volume"], Json::parse(R"({"type": "int", "value": 1})"));
    EXPECT_FALSE(file.contains("Bare"));
}

TEST_F(PlayerPrefsTest, CrashDuringSaveKeepsTheOldValuesOnDisk) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Currency", 500);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::SetInt("Currency", 20);
    PlayerPrefs::SetString("PlayerName", "Kim");
    // From here on a save breaks off part way, until the call with nullopt turns this off.
    SimulateCrashDuringAtomicWrites(10);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The failed save leaves memory alone, so the running game keeps the new value.
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 20);
    SimulateCrashDuringAtomicWrites(std::nullopt);

    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // The file still holds the last complete save, neither the new amount nor a mixture. The name,
    // set after that save, is missing for the same reason.
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndRetriedLater) {
    std::filesystem::path folder = dir / "data";
    ASSERT_TRUE(PlayerPrefs::Open(folder));
    PlayerPrefs::SetInt("Laps", 6);
    // Removes the folder under the open store, so that the save has nowhere to write.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 6);

    std::filesystem::create_directory(folder);
    // No value is set again in between: the failed save has to leave the changes marked as
    // unsaved, or this one would have nothing to write.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(folder));
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 6);
}

TEST_F(PlayerPrefsTest, MissingDataFolderIsCreated) {
    std::filesystem::path folder = dir / "deep" / "leanline";
    ASSERT_TRUE(PlayerPrefs::Open(folder));
    // Open itself creates the folder, with both missing levels, before anything is saved.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    PlayerPrefs::SetInt("Laps", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / PlayerPrefs::kFileName));
}

TEST_F(PlayerPrefsTest, UnreadableFileIsNeverOverwritten) {
    // A folder where the file should be: it cannot be read, so it must not be replaced.
    std::filesystem::create_directories(prefsFile() / "inside");
    // Open reports the failure and leaves the store detached. Values still work in memory, and the
    // later Save succeeds without writing, so the folder and its contents stay.
    EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    PlayerPrefs::SetInt("Laps", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::is_directory(prefsFile() / "inside"));
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 2);
}

TEST_F(PlayerPrefsTest, OpeningAnotherFolderSavesTheFirst) {
    test::TempFolder other;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Laps", 8);
    // Saves the open folder before switching, without an explicit Save, then loads the new one, so
    // the old value is gone from memory.
    ASSERT_TRUE(PlayerPrefs::Open(other.path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("Laps"));
    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 8);
}

}
}

namespace engine {
namespace {

// Builds arrays inside arrays: a depth of 2 gives "[[]]".
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(PlayerPrefsTest, DeeplyNestedFileIsKeptAsideLikeAnyDamagedFile) {
    // An entry that parses but nests far deeper than any preference would: it
    // once overflowed the stack at start, or was written back many times larger.
    for (std::size_t depth : {40u, 20000u, 100000u}) {
        SCOPED_TRACE(depth);
        PlayerPrefs::Reset();
        log.Clear();
        // The first entry is sound, which shows that the whole file is set aside and not just the
        // deep entry.
        const std::string contents =
            "{\"Currency\": {\"type\": \"int\", \"value\": 5}, \"Deep\": " + Nested(depth) + "}";
        dir.Write(PlayerPrefs::kFileName, contents);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
        EXPECT_FALSE(std::filesystem::exists(prefsFile()));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        // The warning gives the limit; the smallest depth tried, 40, is only a little above it.
        EXPECT_NE(log.lines()[0].text.find("nested deeper than 32 levels"), std::string::npos)
            << log.lines()[0].text;
    }
    EXPECT_EQ(DamagedCopies().size(), 3u);
    // A newer build's entry of a few levels is kept and written back.
    dir.Write(PlayerPrefs::kFileName,
              "{\"Future\": {\"type\": \"grid\", \"value\": " + Nested(20) + "}}");
    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Still the three from the loop, so the file with 20 levels was accepted.
    EXPECT_EQ(DamagedCopies().size(), 3u);
    PlayerPrefs::SetInt("Currency", 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string text = ReadWholeFile(prefsFile()).value_or("");
    EXPECT_NE(text.find("\"Future\""), std::string::npos) << text;
    // If brackets are written one to a line with growing indents, the size rises with the square
    // of the depth. At 20 levels that stays small, and the bound catches a runaway.
    EXPECT_LT(text.size(), 4000u);
}

TEST_F(PlayerPrefsTest, SavesCutShortByAnEarlierRunAreRemovedAtOpen) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Currency", 500);
    ASSERT_TRUE(PlayerPrefs::Save());
    SimulateCrashDuringAtomicWrites(4);
    // Each failed save leaves its own partial file behind, as a killed process would, and the real
    // file keeps the 500.
    for (int kill = 0; kill < 3; ++kill) {
        PlayerPrefs::SetInt("Currency", kill);
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    SimulateCrashDuringAtomicWrites(std::nullopt);
    // Files that only look alike stay.
    dir.Write("preferences.json.tmp-keep", "other");
    dir.Write("career.json.tmp-ABCDEF", "other");
    // Counts by prefix, so the "career.json" file is not included, while the "tmp-keep" one is.
    auto leftovers = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            count += entry.path().filename().string().starts_with("preferences.json.tmp-");
        return count;
    };
    // Three from the failed saves and the one written by hand.
    EXPECT_EQ(leftovers(), 4);

    PlayerPrefs::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Only the hand-written file is left: Open removed the three partial ones.
    EXPECT_EQ(leftovers(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "preferences.json.tmp-keep"));
    EXPECT_TRUE(std::filesystem::exists(dir / "career.json.tmp-ABCDEF"));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
}

}
}
