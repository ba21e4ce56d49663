/*
 * Tables of numbers and expected strings pin down how doubles and integers become display text.
 * The fixed helpers come first, then the entry point that takes a format string and reports
 * failure through its return value. Rounding, grouping, padding, the sign of zero and non-finite
 * input are covered, with results compared as exact text.
 */
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Case {
    double value;
    const char* expected;
};

// Grouping has to follow rounding: 999999.5 first becomes 1000000 and so gains a second comma. A
// value that rounds to zero, such as -0.4, loses its sign.
TEST(NumberFormatTest, N0GroupsThousandsAndRoundsHalvesAwayFromZero) {
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {1234567, "1,234,567"},
        {999999.5, "1,000,000"},
        {2.5, "3"},
        {-2.5, "-3"},
        {-1234.4, "-1,234"},
        {-0.4, "0"},
        {1e15, "1,000,000,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::FormatN0(c.value), c.expected) << c.value;
}

// As a double, 2.675 lies slightly below the written half, so rounding its exact binary value
// would give 2.67. The expected 2.68 follows the decimal digits as written.
TEST(NumberFormatTest, TwoDecimalsKeepTheWrittenHalfAndNeverShowMinusZero) {
    const Case cases[] = {
        {0, "0.00"},     {3.14159, "3.14"},   {2.675, "2.68"},
        {1.005, "1.01"}, {0.005, "0.01"},     {-0.001, "0.00"},
        {-1.5, "-1.50"}, {1234.5, "1234.50"}, {12.999, "13.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::Format2(c.value), c.expected) << c.value;
}

TEST(NumberFormatTest, PadTwoDigits) {
    EXPECT_EQ(NumberFormat::FormatPad2(0), "00");
    EXPECT_EQ(NumberFormat::FormatPad2(7), "07");
    EXPECT_EQ(NumberFormat::FormatPad2(59), "59");
    EXPECT_EQ(NumberFormat::FormatPad2(123), "123");
    // The sign does not count towards the two digits.
    EXPECT_EQ(NumberFormat::FormatPad2(-5), "-05");
    // The magnitude of this value does not fit in a long long, so plain negation would overflow.
    EXPECT_EQ(NumberFormat::FormatPad2(std::numeric_limits<long long>::min()),
              "-9223372036854775808");
}

TEST(NumberFormatTest, FormatStringsAndNonFiniteValues) {
    struct FormatCase {
        double value;
        const char* format;
        const char* expected;
    };
    const FormatCase cases[] = {
        {12345.678, "N0", "12,346"},
        {12345.678, "N2", "12,345.68"},
        {12345.678, "F1", "12345.7"},
        {5, "00", "05"},
        {5.25, "0.0", "5.3"},
        {1234.5, "#,0.00", "1,234.50"},
        {7, "000", "007"},
        {0.5, "0", "1"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(NumberFormat::Format(c.value, c.format, out)) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
    // A refused format must leave the caller's string as it was, hence the prefilled text.
    std::string out = "unchanged";
    EXPECT_FALSE(NumberFormat::Format(1, "X2", out));
    EXPECT_FALSE(NumberFormat::Format(1, "0.", out));
    EXPECT_FALSE(NumberFormat::Format(1, "", out));
    EXPECT_EQ(out, "unchanged");

    EXPECT_EQ(NumberFormat::FormatN0(std::nan("")), "NaN");
    EXPECT_EQ(NumberFormat::Format2(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(NumberFormat::FormatN0(-std::numeric_limits<double>::infinity()), "-Infinity");
}

}
}
