/*
 * Writes floating-point numbers as text. The shortest digits that read back as the same value are
 * first separated from the place of the decimal point; one layout routine then picks plain
 * decimals or an exponent by its caller's limits. Infinities and NaN are answered before that,
 * since they have no digits.
 */
#include "base/json_number.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace base {

namespace {

// The shortest digits d1 d2 ... dn (no leading or trailing zeros, "0" for zero) with the value
// 0.d1...dn x 10^point, that is point digits before the decimal point.
struct ShortestDigits {
    char digits[24];
    int count = 0;
    int point = 0;
    bool negative = false;
};

// The type matters: 0.1f gives the single digit 1 as a float, but 0.10000000149011612 once widened
// to double.
template <class Float>
ShortestDigits shortest_digits(Float value) {
    char text[48];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    ShortestDigits d;
    std::string_view s(text, static_cast<std::size_t>(result.ptr - text));
    if (s.front() == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits[d.count++] = s[i];
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    int exponent = 0;
    const char* first = s.data() + e + 1;
    // std::from_chars accepts a minus sign but no plus.
    if (*first == '+') ++first;
    std::from_chars(first, s.data() + s.size(), exponent);
    // Scientific form has one digit before its point: 1.5e+02 has exponent 2, so point is 3.
    d.point = exponent + 1;
    return d;
}

// Plain decimals while -low < point <= high, else d.ddde±x.
void lay_out(std::string& out, const ShortestDigits& d, int low, int high, ExponentSign sign) {
    if (d.negative) out += '-';
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    const int n = d.count;
    const int kk = d.point;
    const bool zero = n == 1 && digits[0] == '0';
    if (zero) {
        out += "0.0";
    } else if (n <= kk && kk <= high) {
        out += digits;
        // Digits 15 with point 4 give 1500.0.
        out.append(static_cast<std::size_t>(kk - n), '0');
        out += ".0";
    } else if (0 < kk && kk <= high) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (-low < kk && kk <= 0) {
        out += "0.";
        // Digits 15 with point -2 give 0.0015.
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        if (sign == ExponentSign::Always && kk - 1 >= 0) out += '+';
        out += std::to_string(kk - 1);
    }
}

}  // namespace

void append_json_double(std::string& out, double value, ExponentSign sign) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // 1e15 has point 16 and stays plain, while 1e16 takes an exponent; so does 1e-6, with point
    // -5, but not 1e-5.
    lay_out(out, shortest_digits(value), 5, 16, sign);
}

void append_json_float(std::string& out, float value, ExponentSign sign) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    lay_out(out, shortest_digits(value), 6, 13, sign);
}

std::string plain_double_text(double value, WholeNumbers whole) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const ShortestDigits d = shortest_digits(value);
    std::string out;
    // A finite double's point lies between -323 and 309, so these limits rule out the exponent
    // form.
    lay_out(out, d, 400, 400, ExponentSign::NegativeOnly);
    // Only whole numbers end in ".0", as trailing zero digits were dropped: 5.0 becomes 5.
    if (whole == WholeNumbers::Plain && out.ends_with(".0")) out.resize(out.size() - 2);
    return out;
}

}  // namespace base
