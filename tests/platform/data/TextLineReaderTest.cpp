/*
 * Checks that TextLineReader ends a line at \n, \r\n or a lone \r, and that ReadToEnd returns what
 * ReadLine has not yet taken, with its line endings kept.
 */
#include "platform/data/TextLineReader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::vector<std::string> AllLines(std::string text) {
    TextLineReader reader(std::move(text));
    std::vector<std::string> lines;
    while (std::optional<std::string> line = reader.ReadLine())
        lines.push_back(*line);
    // Once the text has run out, a further call must still give no line.
    EXPECT_FALSE(reader.ReadLine().has_value());
    return lines;
}

TEST(TextLineReaderTest, SplitsOnEveryLineEnding) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // An ending closes a line and does not open a new one: "Ann\n" is one line and "\n" is one
    // empty line, while empty text has none.
    const std::vector<Case> cases{
        {"", {}},
        {"Ann", {"Ann"}},
        {"Ann\n", {"Ann"}},
        {"Ann\nBo\n", {"Ann", "Bo"}},
        {"Ann\r\nBo\r\n", {"Ann", "Bo"}},
        {"Ann\rBo", {"Ann", "Bo"}},
        {"Ann\n\nBo", {"Ann", "", "Bo"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"Ann\n\r\nBo", {"Ann", "", "Bo"}},
        {" padded \t\n", {" padded \t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(AllLines(c.text), c.lines);
    }
}

TEST(TextLineReaderTest, ReadToEndGivesTheRestUnchanged) {
    TextLineReader reader("one\r\ntwo\nthree\n");
    EXPECT_EQ(reader.ReadLine().value_or(""), "one");
    EXPECT_EQ(reader.ReadToEnd(), "two\nthree\n");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.ReadLine().has_value());
    EXPECT_EQ(reader.ReadToEnd(), "");
}

}
}
