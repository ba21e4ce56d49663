/*
 * Replays the stored fuzzing inputs as ordinary tests, one test instance for each entry in
 * Targets(). Each instance gathers its target's files from the corpus and crashes folders and
 * passes their bytes to target.run. A second test goes the other way, from the folders to the
 * targets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "app/GameComponents.h"
#include "platform/core/AtomicFile.h"

namespace leanline::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzFolder = fs::path(LEANLINE_SOURCE_DIR) / "fuzz";

// A missing folder gives an empty list, not an error. Names starting with a dot are skipped, and
// the list is sorted because directory iteration has no fixed order.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzCorpusTest : public ::testing::TestWithParam<Target> {
protected:
    static void SetUpTestSuite() { fuzz::SetUp(); }
    static void TearDownTestSuite() { fuzz::TearDown(); }
};

// Every seed and every input that once crashed a loader goes through the same
// entry as the fuzzer's; a crash, a sanitizer report or a hang fails the test.
TEST_P(FuzzCorpusTest, EverySeedAndPastCrashInputLoadsWithoutHarm) {
    const Target& target = GetParam();
    std::vector<fs::path> corpus = FilesIn(kFuzzFolder / "corpus" / target.name);
    EXPECT_FALSE(corpus.empty()) << "fuzz/corpus/" << target.name << " has no seeds";
    // Unlike the seeds, past crashes may be absent: a target that never had one needs no folder.
    std::vector<fs::path> crashes = FilesIn(kFuzzFolder / "crashes" / target.name);
    corpus.insert(corpus.end(), crashes.begin(), crashes.end());
    for (const fs::path& file : corpus) {
        SCOPED_TRACE(file.string());
        std::string bytes = engine::ReadWholeFile(file).value_or("");
        EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

// The replay starts from the targets, so a folder whose name matches none of them would be passed
// over silently; this test catches that.
TEST(FuzzTargetsTest, EveryCorpusFolderBelongsToATarget) {
    std::set<std::string> names;
    for (const Target& t : Targets())
        names.insert(t.name);
    for (const char* kind : {"corpus", "crashes"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kFuzzFolder / kind, ec))
            if (entry.is_directory()) {
                EXPECT_TRUE(names.count(entry.path().filename().string()))
                    << "fuzz/" << kind << "/" << entry.path().filename().string();
            }
    }
}

// Target names become part of the test names, so GoogleTest needs them unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, FuzzCorpusTest,
                         ::testing::ValuesIn(Targets().begin(), Targets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}
}
