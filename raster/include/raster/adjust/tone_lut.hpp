#pragma once
// Tone tables: a per-channel change of straight sRGB-encoded colour compiled into tables of 4097
// entries over 0 .. 1 (entry i is the output for input i / 4096), read with linear
// interpolation. Levels and curves share them, and the GPU's tone kernel receives these very
// entries.

#include <array>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "raster/picture.hpp"
#include "raster/pixel_planes.hpp"
#include "raster/vectors.hpp"

namespace raster {

struct LevelsSpec {
    float input_black = 0;
    float input_white = 1;
    float gamma = 1;
    float output_black = 0;
    float output_white = 1;
    friend bool operator==(const LevelsSpec&, const LevelsSpec&) = default;
};

// Entry 0 for the master table, 1 .. 3 for red, green and blue.
using LevelsTone = std::vector<LevelsSpec>;
// Point lists in increasing x: list 0 master, 1 .. 3 red, green and blue.
using CurvesTone = std::vector<std::vector<Point2f>>;
using ToneOp = std::variant<LevelsTone, CurvesTone>;

inline constexpr std::size_t tone_entries = 4097;
using ToneTable = std::array<float, tone_entries>;

// The levels table: t = clamp((x - input_black) / max(input_white - input_black, 1e-6), 0, 1),
// raised to 1 / gamma (gamma held to 0.01 .. 10) unless gamma is within 1e-6 of 1, mapped onto
// output_black .. output_white.
ToneTable levels_table(const LevelsSpec& spec);

// The natural cubic spline through the points (gaps at least 1e-9), held at the end values
// outside them and clamped to 0 .. 1; no points give the identity, one point a constant.
ToneTable curve_table(std::span<const Point2f> points);

// The tables that ToneLut::apply_premultiplied reads: each distinct change of the three channels
// as its root table, and its cubics where they were fitted.
struct PremultipliedTables {
    std::array<std::optional<ToneTable>, 3> made;
    std::array<std::optional<RootCubics>, 3> fitted;
    // The entry of `made` and `fitted` that channel c reads.
    std::array<std::size_t, 3> of{};

    // The reading of apply_premultiplied on a four-channel picture; rows on the pool.
    void apply(PictureData& picture) const;
};

class ToneLut {
  public:
    // The master table (identity levels or the diagonal when the op lists nothing) and a table
    // for each channel entry that changes something: a levels entry other than the identity, a
    // curve of at least two points.
    static ToneLut build(const ToneOp& op);

    // The table read at v held to 0 .. 1: linear between entries i and i + 1, i at most 4095.
    static float get(const ToneTable& table, float v);

    const ToneTable& master() const { return master_; }
    const std::optional<ToneTable>& channel(std::size_t c) const { return channels_[c]; }

    // The channel's own table (when it has one), then the master, for red, green and blue.
    void apply_pixel(std::span<float, 3> rgb) const;

    // apply_pixel on the first three channels of every pixel of a picture of at least three
    // channels, whose colour the caller has made straight and encoded; rows on the pool.
    void apply(PictureData& picture) const;

    // Channel c's change of straight linear colour s, as apply_premultiplied reads it: a table
    // over the square root of s (read with get), entry i made exactly from s = (i / 4096)^2:
    // encoded, through apply_pixel's tables for c, decoded. Past 1 the change holds its value
    // at 1, as the encoded colour reads the last entry.
    ToneTable root_table(std::size_t c) const;

    // The same change as cubics, fitted at set-up to the change itself and checked at every
    // entry of `root` (root_table(c)): segments that stray more than a quarter of a code of
    // 65535 of encoded colour from an entry are NaN, so they read the table; nothing when those
    // span more than 1/512 of the straight colours 0 .. 1.
    std::optional<RootCubics> root_cubics(std::size_t c, const ToneTable& root) const;

    // The tables on a four-channel picture of premultiplied linear colour: each pixel's colour
    // made straight (held at 0 from below; 0 where alpha is not above 0), read through its
    // channel's root_cubics where it has them and the processor reads them (read_root_cubics;
    // they are fitted only then), else its root_table, and multiplied by alpha again. Alpha is
    // kept; rows on the pool.
    void apply_premultiplied(PictureData& picture) const;
    // The tables apply_premultiplied reads.
    PremultipliedTables premultiplied_tables() const;

  private:
    // Channel c's change of the straight linear colours s in place, through `master` for the
    // master table, up to its decoding: encoded, through c's table and the master.
    void tone_straight(std::size_t c, std::span<float> s, const ToneTable& master) const;

    // The root where the toned colour (tone_straight's `toned` at the `roots`, i / 4096) first
    // crosses the decoding's linear toe, if it does.
    std::optional<float> decoding_toe_root(std::size_t c, const ToneTable& roots,
                                           const ToneTable& toned, const ToneTable& master) const;

    ToneTable master_{};
    // a curve's master before its clamp to 0 .. 1, where the clamp changes it
    std::optional<ToneTable> unclamped_master_;
    std::array<std::optional<ToneTable>, 3> channels_;
};

// ToneLut::build(op).apply_premultiplied(picture), with the tables of the last few ops kept for
// the frames that follow: an effect's tables are the same frame after frame, and making them is
// work on one thread that the frame's rows would wait for.
void apply_tone_premultiplied(const ToneOp& op, PictureData& picture);

}  // namespace raster
