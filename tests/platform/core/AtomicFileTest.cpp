/*
 * Tests that a file is replaced as a whole or not at all, by writing, reading back and listing the
 * folder to catch temporary files left behind. A simulated crash, set for the whole process as a
 * number of bytes, interrupts writes at chosen points. It has to be cleared before the next normal
 * write, and the fixture clears it once more after each test.
 */
#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempFolder.h"

namespace engine {
namespace {

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a crash still set cannot break the
    // writes of later tests.
    void TearDown() override { SimulateCrashDuringAtomicWrites(std::nullopt); }
    test::TempFolder dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesExactBytesLeavingNoTemporaryFile) {
    std::filesystem::path file = dir / "GameData.json";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "old", &error)) << error;
    // The length is given because the text holds a zero byte, where the plain constructor would
    // stop after "a". The seven bytes also cover a line ending and a byte that is not UTF-8.
    const std::string binary("a\0b\r\nc\xff", 7);
    ASSERT_TRUE(WriteFileAtomically(file, binary, &error)) << error;

    std::optional<std::string> read = ReadWholeFile(file, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, binary);
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"GameData.json"});

    ASSERT_TRUE(WriteFileAtomically(file, ""));
    // The fallback "x" separates a failed read from an empty file, which must read back as "".
    EXPECT_EQ(ReadWholeFile(file).value_or("x"), "");
}

TEST_F(AtomicFileTest, ReplacementKeepsThePermissionBits) {
    std::filesystem::path file = dir.Write("private.json", "{}");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "{ }"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds. Had the new file kept default
    // rights, private data would have become readable by others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::filesystem::path fresh = dir / "fresh.json";
    ASSERT_TRUE(WriteFileAtomically(fresh, "1"));
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, CrashMidWriteLeavesTheOldFileWhole) {
    std::filesystem::path file = dir / "preferences.json";
    const std::string oldContents = "{\"old\": true}";
    const std::string newContents = "{\"new\": \"a longer replacement text\"}";
    // Stops before the first byte, after 5 bytes, and after all 36. In the last case the new text
    // is complete but has not yet taken the target's place, so the old contents must still be
    // there.
    for (std::size_t crashAfter : {std::size_t{0}, std::size_t{5}, newContents.size()}) {
        SCOPED_TRACE(crashAfter);
        ASSERT_TRUE(WriteFileAtomically(file, oldContents));
        SimulateCrashDuringAtomicWrites(crashAfter);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(file, newContents, &error));
        EXPECT_NE(error.find("simulated crash"), std::string::npos) << error;
        // Cleared inside the loop because the next round begins with a write that has to succeed.
        SimulateCrashDuringAtomicWrites(std::nullopt);
        EXPECT_EQ(ReadWholeFile(file).value_or(""), oldContents);
    }
    // What a crash leaves behind is a stray temporary file, never a damaged target;
    // the next write still succeeds.
    EXPECT_GT(FileNames(dir.path()).size(), 1u);
    ASSERT_TRUE(WriteFileAtomically(file, newContents));
    EXPECT_EQ(ReadWholeFile(file).value_or(""), newContents);
}

TEST_F(AtomicFileTest, FailuresReportTheReasonAndTouchNothing) {
    std::string error;
    // A missing parent folder is an error; it is not created on the way.
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-folder" / "a.json", "x", &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

    std::filesystem::create_directory(dir / "folder");
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "x", &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // Only the folder itself is listed, so the failed replacement also removed its temporary file.
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"folder"});

    error.clear();
    EXPECT_FALSE(ReadWholeFile(dir / "missing.json", &error).has_value());
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(dir / "folder", &error).has_value());
}

}
}
