/*
 * Tests the limits of the data parser and the treatment of text that is not valid UTF-8. Parsing
 * refuses input that is too deep or too large with a message, while writing replaces bad bytes
 * instead of failing.
 */
#include "platform/core/DataValue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Utf8.h"

namespace engine {
namespace {

std::string Nested(std::size_t depth, char open, char close, const std::string& inner) {
    return std::string(depth, open) + inner + std::string(depth, close);
}

TEST(DataValueTest, NestingIsLimitedAndTheErrorSaysSo) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // With a limit of 256, 256 arrays pass and 257 fail. In the third case the object counts as a
    // level too: 1 + 256 = 257. The 200000 levels must end in the same error, where unlimited
    // recursion could exhaust the stack.
    const Case cases[] = {
        {Nested(DataValue::kMaxDepth, '[', ']', "1"), true},
        {Nested(DataValue::kMaxDepth + 1, '[', ']', "1"), false},
        {"{\"a\": " + Nested(DataValue::kMaxDepth, '[', ']', "") + "}", false},
        {Nested(200000, '[', ']', ""), false},
        // Brackets inside strings and comments do not count.
        {"{\"a\": \"" + std::string(1000, '[') + "\" /* " + std::string(1000, '{') + " */}", true},
    };
    for (const Case& c : cases) {
        // Shortened because the longest case has 400000 characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        std::optional<DataValue> value = DataValue::Parse(c.text, &error);
        EXPECT_EQ(value.has_value(), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_EQ(error, "values are nested deeper than 256 levels");
        }
    }
}

TEST(DataValueTest, OversizedTextIsRefusedBeforeParsing) {
    // A digit followed by spaces is valid apart from its size, one byte over the limit, so only
    // the size check can refuse it.
    std::string text(DataValue::kMaxTextBytes + 1, ' ');
    text[0] = '1';
    std::string error;
    EXPECT_FALSE(DataValue::Parse(text, &error));
    EXPECT_NE(error.find("more than the 64 MiB a data file may hold"), std::string::npos) << error;
}

TEST(DataValueTest, WritingTextThatIsNotUtf8NeverThrows) {
    DataValue root = DataValue::MakeObject();
    // Three bytes are bad: E9 lacks its continuation bytes, FF never occurs in UTF-8, and C3 is
    // cut off by the end. Each becomes one replacement character, three bytes long in the output.
    root.Set("name", std::string("Ren\xE9 \xFF\xC3"));
    std::string json;
    ASSERT_NO_THROW(json = root.ToJson(-1));
    EXPECT_EQ(json, "{\"name\":\"Ren\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(DataValueTest, MalformedUtf8IsMendedWithReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    // In these cases every byte of a bad sequence is replaced separately: the three bytes of a
    // surrogate give three replacement characters, not one.
    const Case cases[] = {
        {"plain", "plain"},
        {"K\xC3\xA4the \xE2\x82\xAC \xF0\x9F\x8F\x8D",
         "K\xC3\xA4the \xE2\x82\xAC \xF0\x9F\x8F\x8D"},
        {"Ren\xE9", "Ren" + r},               // a Latin-1 byte
        {"\x80x", r + "x"},                   // stray continuation byte
        {"\xC3", r},                          // cut off at the end
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xE2\x82x", r + r + "x"},           // cut off in the middle
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        // The text is mended in place, and the result is true only if something had to be changed.
        EXPECT_EQ(MendUtf8(text), c.in != c.out);
        EXPECT_EQ(text, c.out);
    }
}

}
}
