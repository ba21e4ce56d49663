#pragma once

#include <string>
#include <string_view>

namespace engine {

// The number formats the game's texts use, with the invariant conventions of the
// game's one culture: "," groups thousands, "." separates decimals. Halves round
// away from zero, as the menus and result screens expect ("N0" of 2.5 is "3").
// Not-a-number prints "NaN" and infinities print "Infinity" / "-Infinity".
class NumberFormat {
public:
    // "N0": whole number with thousands separators, 12345.6 -> "12,346".
    static std::string FormatN0(double value);
    // "Nk": k decimals (0..9) with thousands separators, N2 of 1234.5 -> "1,234.50".
    static std::string FormatN(double value, int decimals);
    // "0.00": two decimals, no separators, 3.14159 -> "3.14".
    static std::string Format2(double value);
    // "Fk" / "0.0…": k decimals (0..9), no separators.
    static std::string FormatFixed(double value, int decimals);
    // "{0:00}": at least two digits, 7 -> "07", -5 -> "-05", 123 -> "123".
    static std::string FormatPad2(long long value);
    // A format string as the game's code writes it: "N0".."N9", "F0".."F9",
    // "0", "00", "000", "0.0", "0.00", "#,0", "#,0.00". Returns false and leaves
    // `out` untouched for a format it does not know.
    static bool Format(double value, std::string_view format, std::string& out);
};

}
