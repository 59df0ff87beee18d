/*
 * Converts blend and matte modes from bytes and to names, with the enum's value as the index into
 * a name table. Each table's size is also the bound for its bytes.
 */
#include "raster/blend_mode.hpp"

#include <array>
#include <utility>

namespace raster {
namespace {

// The order must follow the values of BlendMode, and a new mode needs its entry here or its byte
// is refused.
constexpr std::array<std::string_view, 28> blend_names = {
    "pass-through",  "normal",       "dissolve",   "darken",     "multiply",    "color-burn",
    "linear-burn",   "darker-color", "lighten",    "screen",     "color-dodge", "linear-dodge",
    "lighter-color", "overlay",      "soft-light", "hard-light", "vivid-light", "linear-light",
    "pin-light",     "hard-mix",     "difference", "exclusion",  "subtract",    "divide",
    "hue",           "saturation",   "color",      "luminosity",
};

constexpr std::array<std::string_view, 4> matte_names = {"alpha", "alpha-inverted", "luma",
                                                         "luma-inverted"};

}  // namespace

// Bytes 0 to 27 are accepted; 28 is the first to give nullopt.
std::optional<BlendMode> blend_mode_from_byte(std::uint8_t byte) {
    if (byte >= blend_names.size()) return std::nullopt;
    return static_cast<BlendMode>(byte);
}

// A value outside the table reads as "normal" instead of indexing past the end.
std::string_view blend_mode_name(BlendMode mode) {
    const auto i = std::to_underlying(mode);
    return i < blend_names.size() ? blend_names[i] : blend_names[1];
}

std::optional<MatteMode> matte_mode_from_byte(std::uint8_t byte) {
    if (byte >= matte_names.size()) return std::nullopt;
    return static_cast<MatteMode>(byte);
}

// The fallback here is the first entry, "alpha".
std::string_view matte_mode_name(MatteMode mode) {
    const auto i = std::to_underlying(mode);
    return i < matte_names.size() ? matte_names[i] : matte_names[0];
}

}  // namespace raster
