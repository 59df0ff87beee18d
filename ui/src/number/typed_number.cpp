/*
 * Evaluates typed arithmetic by recursive descent: a sum reads terms, a term reads factors, and a
 * factor can return to a whole sum through parentheses. All levels share one NumberExpression,
 * whose position only moves forward. A failure passes up as an empty result and leaves position
 * and depth where reading stopped, so the state is not reusable afterwards. parse_typed_number
 * prepares the text and rejects anything left unread.
 */
#include "ui/number/typed_number.hpp"

#include <charconv>
#include <cmath>

#include "base/case_mapping.hpp"
#include "base/utf8.hpp"

namespace ui {
namespace {

// Applies to what the user typed; the current value put before a leading "*" or "/" is added after
// this check.
constexpr std::size_t max_entry_bytes = 64;
constexpr int max_depth = 16;

std::optional<double> eval_factor(NumberExpression& state);

bool at(const NumberExpression& state, char32_t c) {
    return state.pos < state.chars.size() && state.chars[state.pos] == c;
}

// Collecting only digits and points first keeps from_chars from accepting a sign or words such as
// "inf". Both "5." and ".5" are read; a lone "." fails.
std::optional<double> eval_number(NumberExpression& state) {
    std::string digits;
    while (state.pos < state.chars.size()) {
        const char32_t c = state.chars[state.pos];
        if (!((c >= U'0' && c <= U'9') || c == U'.')) break;
        digits.push_back(static_cast<char>(c));
        ++state.pos;
    }
    if (digits.empty() || digits.find('.') != digits.rfind('.')) return std::nullopt;
    double value = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed);
    if (read.ec != std::errc{} || read.ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> eval_factor_body(NumberExpression& state) {
    if (state.pos >= state.chars.size()) return std::nullopt;
    const char32_t c = state.chars[state.pos];
    if (c == U'(') {
        ++state.pos;
        const auto inner = eval_number_expression(state);
        if (!inner || !at(state, U')')) return std::nullopt;
        ++state.pos;
        return inner;
    }
    if (c == U'-' || c == U'+') {
        ++state.pos;
        const auto inner = eval_factor(state);
        if (!inner) return std::nullopt;
        return c == U'-' ? -*inner : *inner;
    }
    return eval_number(state);
}

// Each open parenthesis or sign holds one level until its content is read, and the number takes
// one too: 15 parentheses around a number pass, 16 fail.
std::optional<double> eval_factor(NumberExpression& state) {
    if (++state.depth > max_depth) return std::nullopt;
    auto value = eval_factor_body(state);
    if (!value) return std::nullopt;
    // With a current value of 200, "10%" becomes 10 * 200 / 100 = 20, so "200+10%" gives 220.
    if (at(state, U'%')) {
        ++state.pos;
        *value = *value * state.percent_base / 100;
    }
    // Giving the level back keeps long flat sums such as "1+1+1" from using up the limit.
    --state.depth;
    return value;
}

std::optional<double> eval_term(NumberExpression& state) {
    auto value = eval_factor(state);
    while (value && state.pos < state.chars.size()) {
        const char32_t op = state.chars[state.pos];
        if (op != U'*' && op != U'/' && op != U'x' && op != U'×') break;
        ++state.pos;
        const auto right = eval_factor(state);
        // Operators apply from left to right, so "8/4/2" gives 1.
        if (!right || (op == U'/' && *right == 0)) return std::nullopt;
        *value = op == U'/' ? *value / *right : *value * *right;
    }
    return value;
}

// The shortest fixed-point text that reads back as `value`.
std::string shortest_text(double value) {
    // Fixed notation of a double needs fewer than 350 characters even for the smallest values, so
    // the buffer is large enough.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

}  // namespace

// Stops at the first character it cannot use, such as ")", and leaves the check of it to the
// caller.
std::optional<double> eval_number_expression(NumberExpression& state) {
    auto value = eval_term(state);
    while (value && state.pos < state.chars.size()) {
        const char32_t op = state.chars[state.pos];
        if (op != U'+' && op != U'-') break;
        ++state.pos;
        const auto right = eval_term(state);
        if (!right) return std::nullopt;
        *value = op == U'+' ? *value + *right : *value - *right;
    }
    return value;
}

std::optional<double> parse_typed_number(std::string_view text,
                                         std::optional<std::string_view> unit, double current) {
    std::string entry = base::to_lower(base::trim_white_space(text));
    // Commas are decimal signs, not group separators: "1,5" is 1.5, and "1,234.5" fails for its
    // two points.
    for (char& c : entry) {
        if (c == ',') c = '.';
    }
    if (entry.empty() || entry.size() > max_entry_bytes) return std::nullopt;

    if (unit) {
        const std::string suffix = base::to_lower(*unit);
        // Removed before evaluation because a unit such as "x" would otherwise read as a
        // multiplication. A "%" stays, so it still means a share of the current value.
        if (!suffix.empty() && suffix != "%" && entry.ends_with(suffix)) {
            entry.resize(entry.size() - suffix.size());
            entry.resize(base::trim_white_space(entry).size());  // the start is trimmed already
        }
    }
    // With a current value of 10, "/4" becomes "10/4" and gives 2.5. A leading "-" is not treated
    // this way: "-4" is the number -4.
    if (entry.starts_with('*') || entry.starts_with('/')) entry.insert(0, shortest_text(current));

    NumberExpression state{.chars = {}, .pos = 0, .percent_base = current, .depth = 0};
    for (std::size_t pos = 0; pos < entry.size();) {
        const auto c = base::decode_utf8(entry, pos);
        if (!c) return std::nullopt;
        // Dropping inner white space joins digits: "12 000" reads as 12000.
        if (!base::is_white_space(*c)) state.chars.push_back(*c);
    }
    const auto value = eval_number_expression(state);
    // The finite check catches overflow from the arithmetic, which the evaluation itself lets
    // through.
    if (!value || state.pos != state.chars.size() || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace ui
