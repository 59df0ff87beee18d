#include "document/rgba.hpp"

namespace document {

ReadResult<Rgba> read_rgba(const base::JsonValue& v) {
    auto c = read_fixed_array<4, float>(v, read_f32);
    if (!c) return std::unexpected(std::move(c.error()));
    return Rgba{(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

base::JsonValue write_rgba(const Rgba& c) {
    return base::JsonValue(
        base::JsonArray{base::JsonValue::number(c.r), base::JsonValue::number(c.g),
                        base::JsonValue::number(c.b), base::JsonValue::number(c.a)});
}

}  // namespace document
