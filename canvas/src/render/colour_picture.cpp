/*
 * Makes solid colour pictures and keeps them in one store limited by bytes, shared by all callers.
 * A request is checked for size, looked up, and only on a miss filled, converted and inserted.
 * Callers pass colours through premultiplied_linear first, as the store knows only that form.
 */
#include "colour_picture.hpp"

#include <bit>
#include <functional>

#include "media/cache/byte_lru.hpp"
#include "raster/srgb.hpp"

namespace canvas::render {

namespace {

// Colours are compared by their float bits, so equality and hash agree even for NaN; 0 and -0
// count as different colours.
struct ColourKey {
    std::array<std::uint32_t, 4> bits{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ColourKey&, const ColourKey&) = default;
};

struct ColourKeyHash {
    std::size_t operator()(const ColourKey& key) const {
        std::size_t h = std::hash<std::uint64_t>{}(std::uint64_t{key.width} << 32 | key.height);
        for (std::uint32_t b : key.bits)
            h ^= std::hash<std::uint32_t>{}(b) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// A few full frames' worth: a sequence seldom shows more than a handful of colours at once.
constexpr std::uint64_t colour_budget = 268435456;

// Created on first use and kept until the program ends.
media::ByteLru<ColourKey, raster::Picture, ColourKeyHash>& colour_pictures() {
    static media::ByteLru<ColourKey, raster::Picture, ColourKeyHash> store(colour_budget);
    return store;
}

}  // namespace

std::array<float, 4> premultiplied_linear(const std::array<float, 4>& srgb) {
    const float a = srgb[3] < 0 ? 0.0f : srgb[3] > 1 ? 1.0f : srgb[3];
    return {raster::srgb_decode(srgb[0]) * a, raster::srgb_decode(srgb[1]) * a,
            raster::srgb_decode(srgb[2]) * a, a};
}

std::optional<raster::Picture> colour_picture(const std::array<float, 4>& premultiplied,
                                              std::uint32_t width, std::uint32_t height) {
    // Checked before the lookup, so a refused size allocates nothing and never enters the store.
    if (width == 0 || height == 0 || width > raster::Picture::max_side ||
        height > raster::Picture::max_side)
        return std::nullopt;
    ColourKey key;
    for (std::size_t i = 0; i < 4; ++i)
        key.bits[i] = std::bit_cast<std::uint32_t>(premultiplied[i]);
    key.width = width;
    key.height = height;
    if (auto kept = colour_pictures().get(key)) return kept;

    raster::PictureHandle block = raster::Picture::filled(width, height, premultiplied);
    auto picture = raster::Picture::from_rgba_f32(
        std::move(raster::Picture::make_mut(block).samples), width, height, 4);
    if (!picture) return std::nullopt;
    // Four floats a pixel, multiplied in 64 bits so large sides cannot wrap: 1920 x 1080 is
    // 33177600 bytes, and the budget holds eight of those.
    const std::uint64_t bytes = std::uint64_t{width} * height * 4 * sizeof(float);
    colour_pictures().insert(key, *picture, bytes);
    return std::move(*picture);
}

}  // namespace canvas::render
