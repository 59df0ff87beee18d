// The caption look among a sequence's extras.

#include "document/caption_style.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/json_form.hpp"
#include "document/rgba_range.hpp"
#include "lenient_read.hpp"

namespace document {

using base::JsonObject;
using base::JsonValue;

namespace {

constexpr std::string_view style_key = "caption_style";
// The position of a key here is the index that read_style_field switches on, so the two orders
// must change together.
constexpr std::array<std::string_view, 4> style_keys = {"size", "boxed", "box_color", "color"};

bool read_style_field(CaptionStyle& s, std::size_t i, const JsonValue& v) {
    switch (i) {
        case 0:
            return assign(s.size, read_f64(v)).has_value();
        case 1:
            return assign(s.boxed, read_bool(v)).has_value();
        case 2:
            return assign(s.box_color, read_rgba(v)).has_value();
        default:
            return assign(s.color, read_rgba(v)).has_value();
    }
}

CaptionStyle read_style(const Sequence& sequence, Unreadable mode) {
    CaptionStyle style;
    if (const JsonValue* stored = sequence.extras.find(style_key)) {
        const auto read = read_lenient_fields(
            *stored, style_keys, mode,
            [&](std::size_t i, const JsonValue& v) { return read_style_field(style, i, v); });
        // Fields are stored straight into style as they are read, so a failed read can leave some
        // already set; the reset discards them.
        if (!read) style = CaptionStyle{};
    }
    // The finite test comes first because clamp would let NaN through. A size of 40 becomes 12 and
    // a size of 1 becomes 2, while infinity or NaN becomes 4.8.
    style.size = std::isfinite(style.size) ? std::clamp(style.size, 2.0, 12.0) : 4.8;
    clamp_unit_rgba(style.box_color);
    clamp_unit_rgba(style.color);
    return style;
}

}  // namespace

bool CaptionStyle::is_default() const {
    return *this == CaptionStyle{};
}

CaptionStyle read_caption_style(const Sequence& sequence) {
    return read_style(sequence, Unreadable::SpoilsRecord);
}

CaptionStyle read_caption_style_to_edit(const Sequence& sequence) {
    return read_style(sequence, Unreadable::DropsPart);
}

void write_caption_style(const CaptionStyle& style, Sequence& sequence) {
    // A style equal to the defaults removes the key instead of storing it, and a later read finds
    // nothing and starts from the same defaults.
    if (style.is_default()) {
        sequence.extras.remove(style_key);
        return;
    }
    JsonObject o;
    o.insert("size", JsonValue::number(style.size));
    o.insert("boxed", JsonValue(style.boxed));
    o.insert("box_color", write_rgba(style.box_color));
    o.insert("color", write_rgba(style.color));
    sequence.extras.insert(std::string(style_key), JsonValue(std::move(o)));
}

}  // namespace document
