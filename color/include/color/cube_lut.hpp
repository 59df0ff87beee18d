#pragma once
// A parsed colour lookup table: an optional one-dimensional shaper, then an optional
// three-dimensional cube read with tetrahedral interpolation.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace color {

using Rgb = std::array<float, 3>;

// The BLAKE3 of a table's whole source text: its identity for every cache.
using LutKey = std::array<std::uint8_t, 32>;

// The cube's interpolated colour at the point t (each coordinate in [0, 1]). `cube` holds
// size^3 entries of three floats; lattice point (r, g, b) is entry r + size * (g + size * b).
Rgb cube_tetrahedral(std::span<const float> cube, std::uint32_t size, Rgb t);

struct CubeLutData {
    // The TITLE line's value, at most 256 characters; empty when the text has none.
    std::string title;
    // Entries of the shaper (0 when there is none, else 2 ... 65536).
    std::uint32_t shaper_size = 0;
    // Edge length of the cube (0 when there is none, else 2 ... 129).
    std::uint32_t cube_size = 0;
    // The shaper's entries, then the cube's, three floats (red, green, blue) each, the cube red
    // fastest: shaper entry i holds the three curves at input i / (shaper_size - 1).
    std::vector<float> entries;
    // The range of shaper outputs spread over the cube's input.
    float cube_lo = 0.0f;
    float cube_hi = 1.0f;
    // Per channel, the range of input values spread over the table's input.
    Rgb input_lo{0.0f, 0.0f, 0.0f};
    Rgb input_hi{1.0f, 1.0f, 1.0f};

    std::span<const float> shaper() const { return {entries.data(), 3 * std::size_t{shaper_size}}; }
    std::span<const float> cube() const {
        return std::span<const float>(entries).subspan(3 * std::size_t{shaper_size});
    }

    // One colour through the table: scaled from the input range and clamped to [0, 1] (NaN
    // counts as 0), through the shaper (linear, not clamped), renormalised to the cube range
    // and clamped, then through the cube. The result is not clamped. Pure; allocates nothing.
    Rgb map_color(Rgb rgb) const;
};

// A parsed table with a shared copy of its source bytes and their key; cheap to copy.
struct CubeLut {
    std::shared_ptr<const CubeLutData> data;
    // Every input byte, a byte-order mark included.
    std::shared_ptr<const std::string> text;
    LutKey key{};

    Rgb map_color(Rgb rgb) const { return data->map_color(rgb); }
};

namespace detail {

// Clamped to [0, 1]; NaN and negative zero give 0.
inline float unit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The lower lattice index of x in [0, size - 1], at most size - 2.
inline std::uint32_t lower_index(float x, std::uint32_t size) {
    const std::uint32_t i = x > 0.0f ? static_cast<std::uint32_t>(x) : 0;
    return std::min(i, size - 2);
}

}  // namespace detail

inline Rgb cube_tetrahedral(std::span<const float> cube, std::uint32_t size, Rgb t) {
    const float top = static_cast<float>(size - 1);
    std::array<std::uint32_t, 3> index;
    Rgb f;
    for (int c = 0; c < 3; ++c) {
        const float x = t[c] * top;
        index[c] = detail::lower_index(x, size);
        f[c] = x - static_cast<float>(index[c]);
    }
    const std::size_t n = size;
    const std::size_t dg = n;
    const std::size_t db = n * n;
    const std::size_t dr = 1;
    const float* c000 = cube.data() + 3 * (index[0] + n * (index[1] + n * index[2]));
    const float* c111 = c000 + 3 * (dr + dg + db);
    const float fr = f[0], fg = f[1], fb = f[2];
    // The weight of C(0,0,0), corner A with its weight, corner B with its weight, and the weight
    // of C(1,1,1); corners are entry offsets from C(0,0,0).
    struct Tetrahedron {
        float w0;
        std::size_t a;
        float wa;
        std::size_t b;
        float wb;
        float w3;
    };
    Tetrahedron k;
    if (fr > fg) {
        if (fg > fb)
            k = {1.0f - fr, dr, fr - fg, dr + dg, fg - fb, fb};
        else if (fr > fb)
            k = {1.0f - fr, dr, fr - fb, dr + db, fb - fg, fg};
        else
            k = {1.0f - fb, db, fb - fr, dr + db, fr - fg, fg};
    } else if (fb > fg) {
        k = {1.0f - fb, db, fb - fg, dg + db, fg - fr, fr};
    } else if (fb > fr) {
        k = {1.0f - fg, dg, fg - fb, dg + db, fb - fr, fr};
    } else {
        k = {1.0f - fg, dg, fg - fr, dr + dg, fr - fb, fb};
    }
    const float* a = c000 + 3 * k.a;
    const float* b = c000 + 3 * k.b;
    Rgb out;
    for (int c = 0; c < 3; ++c)
        out[c] = k.w0 * c000[c] + k.wa * a[c] + k.wb * b[c] + k.w3 * c111[c];
    return out;
}

inline Rgb CubeLutData::map_color(Rgb rgb) const {
    Rgb t;
    for (int c = 0; c < 3; ++c) {
        const float v = rgb[c] == rgb[c] ? rgb[c] : 0.0f;
        t[c] = detail::unit((v - input_lo[c]) / (input_hi[c] - input_lo[c]));
    }
    if (shaper_size == 0) return cube_tetrahedral(cube(), cube_size, t);

    const float* e = entries.data();
    const float top = static_cast<float>(shaper_size - 1);
    Rgb s;
    for (int c = 0; c < 3; ++c) {
        const float x = t[c] * top;
        const std::uint32_t i = detail::lower_index(x, shaper_size);
        const float lo = e[3 * i + c];
        const float hi = e[3 * (i + 1) + c];
        s[c] = lo + (hi - lo) * (x - static_cast<float>(i));
    }
    if (cube_size == 0) return s;
    for (auto& v : s) v = detail::unit((v - cube_lo) / (cube_hi - cube_lo));
    return cube_tetrahedral(cube(), cube_size, s);
}

}  // namespace color
