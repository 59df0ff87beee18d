#pragma once
// The built-in colour looks: fixed colour mixes around the colour's luminance, for the look
// tiles' swatches, and their shared 17 x 17 x 17 lookup tables for rendering.

#include <cstdint>
#include <optional>
#include <string>

#include "color/cube_lut.hpp"

namespace color {

class ColorLook {
  public:
    // The look numbers 0 ... 8, in the order of the look tiles.
    enum Name : std::uint8_t { None, Warm, Cool, Film, Blockbuster, Faded, Noir, Vivid, Vintage };
    static constexpr std::uint8_t count = 9;

    constexpr ColorLook(Name name) : name_(name) {}

    // The look of an effect's "look" parameter: rounded half away from zero, NaN and results of
    // 0 or less giving None, results above 8 giving Vintage.
    static ColorLook from_number(double number);

    constexpr Name name() const { return name_; }
    constexpr std::uint8_t number() const { return name_; }

    // The colour (meaningful in 0 ... 1) through the look, in single precision in the order of
    // its formula; every channel of the result in [0, 1], a NaN channel giving 0.
    Rgb apply_to_color(Rgb rgb) const;

    friend constexpr bool operator==(ColorLook, ColorLook) = default;

  private:
    Name name_;
};

// The ".cube" text of a look: "LUT_3D_SIZE 17", then the look of (r, g, b) / 16 for b, g, r
// from 0 to 16 (red fastest), each row three values with five decimals, 24 bytes.
std::string look_lut_text(ColorLook look);

// The look's table, built from look_lut_text on first use and shared by every caller for the
// life of the process; callers wait while it is built. Nothing only if the text did not parse.
std::optional<CubeLut> look_lut(ColorLook look);

}  // namespace color
