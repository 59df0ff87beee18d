#pragma once
// The JSON form of parameters, keyframes, eases and values, and the compact byte form that
// hashes a parameter.

#include <map>
#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "document/json_form.hpp"
#include "document/param.hpp"

namespace document {

// A boolean, any number, an array of exactly two numbers (Point) or four (Color), or a string;
// anything else fails with "data did not match any variant of untagged enum Value".
ReadResult<Value> read_value(const base::JsonValue& v);
// Doubles in the document's number form; colour components widened from single precision.
base::JsonValue write_value(const Value& value);

ReadResult<Interpolation> read_interpolation(const base::JsonValue& v);
ReadResult<Ease> read_ease(const base::JsonValue& v);
ReadResult<Keyframe> read_keyframe(const base::JsonValue& v);

// {"value": ...} plus "keys" when there are keys; also read from [value] or [value, keys].
ReadResult<Param> read_param(const base::JsonValue& v);
base::JsonValue param_to_json(const Param& param);

// Parameters by name, kept in ascending byte order of the names.
using ParamMap = std::map<std::string, Param>;

// An object whose values are parameters; another JSON type expects "a map".
ReadResult<ParamMap> read_param_map(const base::JsonValue& v);
base::JsonValue write_param_map(const ParamMap& params);

// Appends the parameter's object without white space as an element of an enclosing array: a
// comma first unless `first`. Colour components take their shortest single-precision form.
void write_param(std::string& out, const Param& param, bool first);

// The compact fields: a comma unless `first`, the quoted key, a colon, the value (a double that
// is not finite as null).
void write_bool_field(std::string& out, std::string_view key, bool value, bool first);
void write_float_field(std::string& out, std::string_view key, double value, bool first);

}  // namespace document
