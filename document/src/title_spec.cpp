// Title content: its lenient reader, its ranges and its JSON form.

#include "document/title_spec.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/utf8.hpp"
#include "document/json_form.hpp"
#include "document/rgba_range.hpp"
#include "document/text_length.hpp"

namespace document {

using base::JsonObject;
using base::JsonValue;

namespace {

// The writer indexes this table and the next with the enum's numeric value, so the order here must
// follow the order of the enumerators.
constexpr std::array<std::string_view, 3> align_spellings = {"left", "center", "right"};
constexpr std::array<std::string_view, 6> motion_spellings = {"none",      "fade", "rise",
                                                              "from_left", "zoom", "typewriter"};
// A key's position is its case number in read_title_field: "text" is 0 and "roll" is 19. Insert a
// key in the middle and every later case shifts.
constexpr std::array<std::string_view, 20> title_keys = {
    "text",      "font",  "size", "bold",           "italic",   "color",         "align",
    "tracking",  "x",     "y",    "shadow",         "outline",  "outline_color", "boxed",
    "box_color", "enter", "exit", "motion_seconds", "template", "roll"};

// Stores one value into the member for the given key index. The index must come from title_keys,
// since anything outside 0 to 18 is taken as roll.
ReadResult<void> read_title_field(TitleSpec& t, std::size_t key, const JsonValue& v) {
    switch (key) {
        case 0:
            return assign(t.text, read_string(v));
        case 1:
            return assign(t.font, read_string(v));
        case 2:
            return assign(t.size, read_f64(v));
        case 3:
            return assign(t.bold, read_bool(v));
        case 4:
            return assign(t.italic, read_bool(v));
        case 5:
            return assign(t.color, read_rgba(v));
        case 6:
            return assign(t.align, read_enum<TextAlign>(v, align_spellings));
        case 7:
            return assign(t.tracking, read_f64(v));
        case 8:
            return assign(t.x, read_f64(v));
        case 9:
            return assign(t.y, read_f64(v));
        case 10:
            return assign(t.shadow, read_bool(v));
        case 11:
            return assign(t.outline, read_f64(v));
        case 12:
            return assign(t.outline_color, read_rgba(v));
        case 13:
            return assign(t.boxed, read_bool(v));
        case 14:
            return assign(t.box_color, read_rgba(v));
        case 15:
            return assign(t.enter, read_enum<TitleMotion>(v, motion_spellings));
        case 16:
            return assign(t.exit, read_enum<TitleMotion>(v, motion_spellings));
        case 17:
            return assign(t.motion_seconds, read_f64(v));
        case 18:
            return assign(t.template_name, read_string(v));
        default:
            return assign(t.roll, read_bool(v));
    }
}

// Reads every key of `fields` into `t`; a known key of the wrong form keeps its default value.
// False when any did.
bool read_title_fields(const JsonObject& fields, TitleSpec& t) {
    // A bad field is noted but does not stop the loop. The repairing reader depends on this to get
    // the good fields that come after it.
    bool whole = true;
    for (const auto& entry : fields) {
        const auto* key = std::find(title_keys.begin(), title_keys.end(), entry.key);
        // Unknown keys are kept and do not count as errors, so write_title_spec can put them back.
        if (key == title_keys.end())
            t.extras.insert(entry.key, entry.value);
        else if (!read_title_field(t, std::size_t(key - title_keys.begin()), entry.value))
            whole = false;
    }
    return whole;
}

// The fallback is for NaN and both infinities, not for values out of range. For the size, 2000
// becomes 1000 and 1 becomes 4, but infinity becomes 96.
double clamp_or(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// The limit counts characters, not bytes: 200 two-byte letters take 400 bytes and still pass. A
// name made only of white space is refused.
bool usable_font(std::string_view font) {
    return char_count(font) <= 200 && !base::trim_white_space(font).empty();
}

// The index is not checked, so the enum value must have a spelling in the table.
JsonValue enum_json(std::span<const std::string_view> spellings, std::size_t i) {
    return JsonValue(spellings[i]);
}

}  // namespace

TitleSpec TitleSpec::default_with_text(std::string text) {
    TitleSpec t;
    t.text = std::move(text);
    return t;
}

// Forces every ranged member into its limits and leaves the flags, enums and extras alone. Both
// readers call it last, because the field readers check only the form of a value, not its range.
// Running it again changes nothing.
void TitleSpec::sanitize() {
    size = clamp_or(size, 4.0, 1000.0, 96.0);
    tracking = clamp_or(tracking, -500.0, 2000.0, 0.0);
    x = clamp_or(x, -1.0, 2.0, 0.5);
    y = clamp_or(y, -1.0, 2.0, 0.5);
    outline = clamp_or(outline, 0.0, 50.0, 0.0);
    motion_seconds = clamp_or(motion_seconds, 0.0, 10.0, 0.5);
    clamp_unit_rgba(color);
    clamp_unit_rgba(outline_color);
    clamp_unit_rgba(box_color);
    keep_first_chars(text, max_title_text_chars);
    // An unusable font is replaced as a whole, whereas text and template_name are cut to length:
    // part of a font name would not name the same font.
    if (!usable_font(font)) font = "Helvetica Neue";
    keep_first_chars(template_name, 64);
}

// One known key of the wrong form discards everything read, good fields and extras included, and
// gives a default title. A value that is merely out of range does not: it is clamped.
TitleSpec read_title_spec(const JsonObject& fields) {
    TitleSpec t;
    if (!read_title_fields(fields, t)) t = TitleSpec{};
    t.sanitize();
    return t;
}

// Takes the same input but keeps what could be read. With a good text and a string for size, this
// returns the text with the default size, where read_title_spec returns the default text too.
TitleSpec read_title_spec_repairing(const JsonObject& fields) {
    TitleSpec t;
    (void)read_title_fields(fields, t);
    t.sanitize();
    return t;
}

JsonObject write_title_spec(const TitleSpec& t) {
    JsonObject o;
    o.insert("text", JsonValue(t.text));
    o.insert("font", JsonValue(t.font));
    o.insert("size", JsonValue::number(t.size));
    o.insert("bold", JsonValue(t.bold));
    o.insert("italic", JsonValue(t.italic));
    o.insert("color", write_rgba(t.color));
    o.insert("align", enum_json(align_spellings, std::size_t(t.align)));
    o.insert("tracking", JsonValue::number(t.tracking));
    o.insert("x", JsonValue::number(t.x));
    o.insert("y", JsonValue::number(t.y));
    o.insert("shadow", JsonValue(t.shadow));
    o.insert("outline", JsonValue::number(t.outline));
    o.insert("outline_color", write_rgba(t.outline_color));
    o.insert("boxed", JsonValue(t.boxed));
    o.insert("box_color", write_rgba(t.box_color));
    o.insert("enter", enum_json(motion_spellings, std::size_t(t.enter)));
    o.insert("exit", enum_json(motion_spellings, std::size_t(t.exit)));
    o.insert("motion_seconds", JsonValue::number(t.motion_seconds));
    // An empty template name is left out instead of being written as an empty string.
    if (!t.template_name.empty()) o.insert("template", JsonValue(t.template_name));
    o.insert("roll", JsonValue(t.roll));
    // Extras gathered by the readers never repeat a key written above, since only names missing
    // from title_keys go there.
    append_extras(o, t.extras);
    return o;
}

}  // namespace document
