/*
 * Checks that CommandLine::Parse takes --save-replay with a headless race and --replay without a
 * track, refuses combinations that contradict each other, and lists both options in its usage
 * text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leanline {
namespace {

TEST(CommandLineTest, ReplayFilesAreWrittenByAHeadlessRaceAndWatchedOnTheirOwnTrack) {
    std::string error;
    auto save = CommandLine::Parse(
        {"--headless", "--track", "HarbourRing", "--save-replay", "race.llreplay"}, &error);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->saveReplay, "race.llreplay");
    auto watch = CommandLine::Parse({"--replay", "race.llreplay", "--size", "800x600"}, &error);
    ASSERT_TRUE(watch) << error;
    EXPECT_EQ(watch->replay, "race.llreplay");

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Two options without their value, then a track or a scene beside a recording that brings its
    // own track, then saving while watching.
    const Case refused[] = {
        {{"--replay"}, "--replay needs a replay file"},
        {{"--save-replay"}, "--save-replay needs a file name"},
        {{"--replay", "a.llreplay", "--track", "HarbourRing"}, "plays the track of its recording"},
        {{"--replay", "a.llreplay", "--scene", "Menu"}, "plays the track of its recording"},
        {{"--replay", "a.llreplay", "--save-replay", "b.llreplay"}, "not a replay being watched"},
    };
    for (const Case& c : refused) {
        // The phrase only has to occur somewhere in the message, so the words around it may change
        // freely.
        EXPECT_FALSE(CommandLine::Parse(c.args, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    const std::string usage = CommandLine::Usage();
    EXPECT_NE(usage.find("--save-replay FILE"), std::string::npos);
    EXPECT_NE(usage.find("--replay FILE"), std::string::npos);
}

}
}
