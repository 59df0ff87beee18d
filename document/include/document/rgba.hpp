#pragma once
// A colour of four single-precision components, not premultiplied.

#include "base/json_value.hpp"
#include "document/json_form.hpp"

namespace document {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An array of exactly four numbers, each rounded to single precision.
ReadResult<Rgba> read_rgba(const base::JsonValue& v);
// The same, each number held within the finite single-precision range first (read_finite_f32).
ReadResult<Rgba> read_finite_rgba(const base::JsonValue& v);
// Four numbers, each the single-precision component widened to double precision.
base::JsonValue write_rgba(const Rgba& c);

}  // namespace document
