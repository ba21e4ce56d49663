/*
 * Turns numbers into display text. The floating-point formats choose decimals, grouping and
 * padding and hand over to Number, which deals with non-finite values, rounds through
 * RoundedDigits, pads, groups and puts the sign on last. Working on unsigned digits until the end
 * keeps padding and commas clear of the minus sign. FormatPad2 works on integers directly instead.
 */
#include "platform/ui/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool NonFinite(double value, std::string& out) {
    if (std::isnan(value)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out = value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    return false;
}

// Rounds half away from zero at `decimals` places and prints the digits without
// a sign; `negative` tells whether anything non-zero is left below zero.
std::string RoundedDigits(double value, int decimals, bool& negative) {
    double scale = std::pow(10.0, decimals);
    // The small nudge keeps 2.675-style decimal halves that binary stores just
    // below the half from rounding down, as the written number suggests.
    double scaled = std::abs(value) * scale;
    // With 1.005 at two decimals the product lands just below 100.5; the nudge of about 1e-13
    // lifts the sum past 101, giving "1.01". The 1e-7 cap keeps the nudge tiny for large values.
    double rounded = std::floor(scaled + 0.5 + std::min(scaled * 1e-15, 1e-7));
    // Tested after rounding, so -0.001 at two decimals prints "0.00" and not "-0.00".
    negative = value < 0 && rounded > 0;
    std::string digits = fmt::format("{:.0f}", rounded);
    if (decimals == 0) return digits;
    // Leaves at least one digit before the point: 0.05 at two decimals gives "5", then "005", then
    // "0.05".
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    return digits;
}

std::string Grouped(const std::string& digits) {
    size_t point = digits.find('.');
    size_t intEnd = point == std::string::npos ? digits.size() : point;
    std::string out;
    out.reserve(digits.size() + intEnd / 3);
    for (size_t i = 0; i < intEnd; ++i) {
        // Counts from the point leftwards: seven integer digits get commas before indexes 1 and 4,
        // as in "1,234,567".
        if (i > 0 && (intEnd - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    out.append(digits, intEnd, std::string::npos);
    return out;
}

std::string Number(double value, int decimals, bool group, int minIntegerDigits = 1) {
    std::string out;
    if (NonFinite(value, out)) return out;
    bool negative = false;
    std::string digits = RoundedDigits(value, decimals, negative);
    size_t point = digits.find('.');
    size_t intLen = point == std::string::npos ? digits.size() : point;
    // Padding precedes grouping, so added zeros are grouped too: 12 under "#,0000" becomes
    // "0,012".
    if (static_cast<int>(intLen) < minIntegerDigits)
        digits.insert(0, static_cast<size_t>(minIntegerDigits) - intLen, '0');
    if (group) digits = Grouped(digits);
    return negative ? "-" + digits : digits;
}

int Clamp09(int d) {
    return d < 0 ? 0 : (d > 9 ? 9 : d);
}

}

std::string NumberFormat::FormatN0(double value) {
    return Number(value, 0, true);
}

std::string NumberFormat::FormatN(double value, int decimals) {
    return Number(value, Clamp09(decimals), true);
}

std::string NumberFormat::Format2(double value) {
    return Number(value, 2, false);
}

std::string NumberFormat::FormatFixed(double value, int decimals) {
    return Number(value, Clamp09(decimals), false);
}

std::string NumberFormat::FormatPad2(long long value) {
    // Adding 1 before negating avoids overflow for the smallest long long; the 1 returns in
    // unsigned arithmetic. For -5: -(-4) + 1 = 5.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : value + 0ULL);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

bool NumberFormat::Format(double value, std::string_view format, std::string& out) {
    if (format.size() == 2 &&
        (format[0] == 'N' || format[0] == 'n' || format[0] == 'F' || format[0] == 'f') &&
        format[1] >= '0' && format[1] <= '9') {
        bool group = format[0] == 'N' || format[0] == 'n';
        out = Number(value, format[1] - '0', group);
        return true;
    }
    // Custom patterns: an optional "#," group marker, zeros before and after
    // an optional point.
    std::string_view rest = format;
    bool group = false;
    if (rest.starts_with("#,")) {
        group = true;
        rest.remove_prefix(2);
    }
    size_t point = rest.find('.');
    std::string_view intPart = rest.substr(0, point);
    std::string_view fracPart =
        point == std::string_view::npos ? std::string_view{} : rest.substr(point + 1);
    auto allZeros = [](std::string_view s) {
        for (char c : s)
            if (c != '0') return false;
        return true;
    };
    // A pattern needs a zero before the point and, if there is a point, one to nine after it; "0."
    // and ".00" fail. `out` is not written until this check has passed.
    if (intPart.empty() || !allZeros(intPart) || !allZeros(fracPart) || fracPart.size() > 9 ||
        (point != std::string_view::npos && fracPart.empty()))
        return false;
    out = Number(value, static_cast<int>(fracPart.size()), group, static_cast<int>(intPart.size()));
    return true;
}

}
