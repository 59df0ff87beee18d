#pragma once
// Writing a JsonValue as JSON text.

#include <string>
#include <string_view>

#include "base/json_value.hpp"

namespace base {

enum class JsonStyle {
    // No white space at all.
    Compact,
    // Two spaces of indentation per level, ": " after keys; empty arrays and objects as [] and {}.
    Pretty,
};

// Integers in plain decimal, doubles by append_json_double (null when not finite), objects in
// their entry order. Strings are written as their bytes with '"', '\\' and the control
// characters escaped (\b \f \n \r \t, the others as \u00xx).
std::string write_json(const JsonValue& value, JsonStyle style = JsonStyle::Compact);
void append_json(std::string& out, const JsonValue& value, JsonStyle style = JsonStyle::Compact);

// `text` as a JSON string with the escapes above.
void append_json_string(std::string& out, std::string_view text);

}  // namespace base
