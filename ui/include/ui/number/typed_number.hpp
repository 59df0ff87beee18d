#pragma once
// Reading a number that the user types into a numeric control.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The state of one evaluation: white space already removed from `chars`.
struct NumberExpression {
    std::u32string chars;
    std::size_t pos = 0;
    double percent_base = 0;  // what "%" is a share of: the control's current value
    int depth = 0;            // factors being read; more than 16 fails
};

// Reads one expression from `pos` and leaves `pos` after it:
//   expression = term { ("+" | "-") term }
//   term       = factor { ("*" | "/" | "x" | "×") factor }
//   factor     = ( "(" expression ")" | "-" factor | "+" factor | number ) [ "%" ]
//   number     = digits and at most one "."
// Fails on nesting deeper than 16 factors, a missing factor or ")", a malformed number and
// division by zero.
std::optional<double> eval_number_expression(NumberExpression& state);

// The value of a typed entry: a decimal comma or point, `unit` after the number, arithmetic,
// "%" of `current`, and a leading "*" or "/" that changes `current`. Nothing when the text is
// empty, longer than 64 bytes, not wholly read or not finite.
std::optional<double> parse_typed_number(std::string_view text,
                                         std::optional<std::string_view> unit, double current);

}  // namespace ui
