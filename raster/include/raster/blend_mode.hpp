#pragma once
// How a layer is laid onto what lies below it, and how a track matte cuts a layer.

#include <cstdint>
#include <optional>
#include <string_view>

namespace raster {

// One byte; the number is also the GPU's mode number.
enum class BlendMode : std::uint8_t {
    PassThrough,
    Normal,
    Dissolve,
    Darken,
    Multiply,
    ColorBurn,
    LinearBurn,
    DarkerColor,
    Lighten,
    Screen,
    ColorDodge,
    LinearDodge,
    LighterColor,
    Overlay,
    SoftLight,
    HardLight,
    VividLight,
    LinearLight,
    PinLight,
    HardMix,
    Difference,
    Exclusion,
    Subtract,
    Divide,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

// The mode numbered `byte`; nothing for bytes above 27.
std::optional<BlendMode> blend_mode_from_byte(std::uint8_t byte);

// "pass-through", "normal", ... "luminosity". A value outside the enumeration (only a cast makes
// one) reads as "normal".
std::string_view blend_mode_name(BlendMode mode);

enum class MatteMode : std::uint8_t { Alpha, AlphaInverted, Luma, LumaInverted };

// Bytes 0 to 3 are modes; every other byte (255 by convention) means no matte.
std::optional<MatteMode> matte_mode_from_byte(std::uint8_t byte);

// "alpha", "alpha-inverted", "luma", "luma-inverted"; a value outside the enumeration reads as
// "alpha".
std::string_view matte_mode_name(MatteMode mode);

}  // namespace raster
