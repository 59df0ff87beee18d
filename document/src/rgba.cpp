/*
 * Converts colours to and from JSON arrays of four numbers in the order r, g, b, a. Both readers
 * share one helper and differ only in the function that reads a component; the writer emits the
 * same order, so its output has the shape the readers expect.
 */
#include "document/rgba.hpp"

namespace document {

namespace {

ReadResult<Rgba> read_components(const base::JsonValue& v,
                                 ReadResult<float> (*component)(const base::JsonValue&)) {
    // The result is all or nothing: an error from the array read is passed on and no partly filled
    // colour is returned.
    auto c = read_fixed_array<4, float>(v, component);
    if (!c) return std::unexpected(std::move(c.error()));
    return Rgba{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

}  // namespace

ReadResult<Rgba> read_rgba(const base::JsonValue& v) {
    return read_components(v, read_f32);
}

ReadResult<Rgba> read_finite_rgba(const base::JsonValue& v) {
    return read_components(v, read_finite_f32);
}

base::JsonValue write_rgba(const Rgba& c) {
    return base::JsonValue(
        base::JsonArray{base::JsonValue::number(c.r), base::JsonValue::number(c.g),
                        base::JsonValue::number(c.b), base::JsonValue::number(c.a)});
}

}  // namespace document
