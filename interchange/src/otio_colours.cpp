/*
 * Turns a marker colour from parsed JSON into "#rrggbb" text, or into no colour with a message
 * saying what was left out. The value may be a name, or an object with r, g and b components or a
 * name of its own.
 */
#include "otio_colours.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace interchange {
namespace {

using base::JsonValue;

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 11> named_colours = {{
    {"RED", 0xff0000},
    {"PINK", 0xff80c0},
    {"ORANGE", 0xff8000},
    {"YELLOW", 0xffff00},
    {"GREEN", 0x00ff00},
    {"CYAN", 0x00ffff},
    {"BLUE", 0x0000ff},
    {"PURPLE", 0x800080},
    {"MAGENTA", 0xff00ff},
    {"BLACK", 0x000000},
    {"WHITE", 0xffffff},
}};

std::string hex_text(std::uint32_t rgb) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    // Takes four bits at a time from the top, so leading zeros stay: 0x00ff00 gives "#00ff00".
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(rgb >> shift) & 0xf];
    return text;
}

MarkerColour from_name(std::string_view name) {
    // The table is in capitals, so "Red" matches; the message below keeps the spelling given.
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const auto& [known, rgb] : named_colours)
        if (upper == known) return {hex_text(rgb), ""};
    return {std::nullopt, "The marker colour " + std::string(name) + " was left out."};
}

// A component from 0 to 1 as 0 to 255, or nothing for a value that is no number in that range.
std::optional<std::uint32_t> component(const JsonValue& colour, std::string_view key) {
    const base::JsonObject* object = colour.as_object();
    const JsonValue* value = object ? object->find(key) : nullptr;
    const std::optional<double> number = value ? value->as_double() : std::nullopt;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!number || !(*number >= 0 && *number <= 1)) return std::nullopt;
    // Rounded to the nearest step: 0.5 gives 127.5 and so 128, or "80" in the text.
    return std::uint32_t(std::lround(*number * 255));
}

}  // namespace

MarkerColour otio_marker_colour(const JsonValue* colour) {
    // A missing or null colour is no loss, so it yields no message either.
    if (!colour || colour->is_null()) return {};
    if (const std::string* name = colour->as_string()) return from_name(*name);
    const auto r = component(*colour, "r");
    const auto g = component(*colour, "g");
    const auto b = component(*colour, "b");
    // Complete components win over a name; if even one is missing or out of range, the name is
    // tried instead.
    if (r && g && b) return {hex_text(*r << 16 | *g << 8 | *b), ""};
    const base::JsonObject* object = colour->as_object();
    const JsonValue* name = object ? object->find("name") : nullptr;
    if (name && name->as_string()) return from_name(*name->as_string());
    return {std::nullopt, "A marker colour that could not be read was left out."};
}

}  // namespace interchange
