#include "raster/blend.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "blend_formulas.hpp"
#include "raster/hash01.hpp"
#include "raster/picture_pool.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

template <BlendMode M>
void composite_pixel(float* dst, const float* src, std::int32_t x, std::int32_t y) {
    float as = src[3];
    if (as <= 0.0f) return;
    float k = 1.0f;
    if constexpr (M == BlendMode::Dissolve) {
        if (hash01(x, y, LUMORA_DISSOLVE_SEED) >= as) return;
        k = 1.0f / as;
        as = 1.0f;
    }
    const float ab = dst[3];
    if (blend::lays_over(M) || ab <= 0.0f) {
        for (int c = 0; c < 3; ++c) dst[c] = src[c] * k + dst[c] * (1.0f - as);
        dst[3] = as + ab * (1.0f - as);
        return;
    }
    if constexpr (!blend::lays_over(M)) {
        const float sa = std::fmax(as, 1e-12f);
        const Rgb cs{src[0] / sa, src[1] / sa, src[2] / sa};
        Rgb bs = cs;
        Rgb bb{dst[0] / ab, dst[1] / ab, dst[2] / ab};
        if constexpr (!blend::keeps_light(M)) {
            for (float& v : bs) v = blend::clamp01(v);
            for (float& v : bb) v = blend::clamp01(v);
        }
        const Rgb b = blend::blend<M>(bb, bs);
        for (int c = 0; c < 3; ++c)
            dst[c] = as * (1.0f - ab) * cs[c] + (1.0f - as) * dst[c] + as * ab * b[c];
        dst[3] = as + ab - as * ab;
    }
}

template <BlendMode M>
void composite_rows(PictureData& acc, const PictureData& layer) {
    const std::size_t row = acc.width * 4;
    for_each_row(acc.height, [&](std::size_t y) {
        float* dst = acc.samples.data() + y * row;
        const float* src = layer.samples.data() + y * row;
        for (std::size_t x = 0; x < acc.width; ++x)
            composite_pixel<M>(dst + 4 * x, src + 4 * x, static_cast<std::int32_t>(x),
                               static_cast<std::int32_t>(y));
    });
}

using CompositeRows = void (*)(PictureData&, const PictureData&);

template <std::size_t... I>
constexpr std::array<CompositeRows, sizeof...(I)> composite_table(std::index_sequence<I...>) {
    return {&composite_rows<static_cast<BlendMode>(I)>...};
}

constexpr auto composite_by_mode = composite_table(std::make_index_sequence<28>());

bool four_channel(const PictureData& p) {
    return p.channels == 4 && p.samples.size() >= p.width * p.height * 4;
}

bool same_sides(const PictureData& a, const PictureData& b) {
    return a.width == b.width && a.height == b.height;
}

}  // namespace

void composite_layer(PictureHandle& accumulator, const PictureData& layer, BlendMode mode) {
    PictureData& acc = Picture::make_mut(accumulator);
    if (!same_sides(acc, layer) || acc.width == 0 || !four_channel(acc) || !four_channel(layer))
        return;
    const auto index = std::to_underlying(mode);
    composite_by_mode[index < composite_by_mode.size() ? index : 1](acc, layer);
}

void apply_matte(PictureHandle& picture, const PictureData& matte, MatteMode mode) {
    if (!same_sides(*picture, matte) || !four_channel(*picture) || !four_channel(matte)) return;
    PictureData& out = Picture::make_mut(picture);
    const auto factor = [mode](const float* m) {
        const auto luma = [m] { return 0.2126f * m[0] + 0.7152f * m[1] + 0.0722f * m[2]; };
        switch (mode) {
            case MatteMode::AlphaInverted:
                return 1.0f - m[3];
            case MatteMode::Luma:
                return luma();
            case MatteMode::LumaInverted:
                return 1.0f - luma();
            case MatteMode::Alpha:
            default:
                return m[3];
        }
    };
    const std::size_t row = out.width * 4;
    for_each_row(out.height, [&](std::size_t y) {
        float* px = out.samples.data() + y * row;
        const float* m = matte.samples.data() + y * row;
        for (std::size_t i = 0; i < row; i += 4) {
            const float k = blend::clamp01(factor(m + i));
            for (int c = 0; c < 4; ++c) px[i + c] *= k;
        }
    });
}

PictureHandle mix_pictures(const PictureData& base, const PictureData& over,
                           const PictureData* weight, float amount) {
    PictureHandle result = pooled_copy(base);
    const std::size_t ch = base.channels;
    if (base.width != over.width || base.height != over.height || ch != over.channels ||
        base.width == 0 || base.samples.size() < base.width * base.height * ch ||
        over.samples.size() < base.samples.size())
        return result;
    PictureData& out = const_cast<PictureData&>(*result);
    const auto weight_at = [&](std::size_t x, std::size_t y) {
        if (weight == nullptr) return 1.0f;
        const std::size_t wc = weight->channels;
        if (x >= weight->width || y >= weight->height || wc == 0) return 0.0f;
        const std::size_t i = (y * weight->width + x) * wc + wc - 1;
        return i < weight->samples.size() ? weight->samples[i] : 0.0f;
    };
    const std::size_t row = base.width * ch;
    for_each_row(base.height, [&](std::size_t y) {
        float* px = out.samples.data() + y * row;
        const float* o = over.samples.data() + y * row;
        for (std::size_t x = 0; x < base.width; ++x) {
            const float w = amount * weight_at(x, y);
            for (std::size_t c = 0; c < ch; ++c) {
                float& v = px[x * ch + c];
                v = v + (o[x * ch + c] - v) * w;
            }
        }
    });
    return result;
}

void accumulate_weighted(std::span<float> accumulator, std::span<const float> sample,
                         float weight) {
    constexpr std::size_t range = 1 << 16;
    const std::size_t n = std::min(accumulator.size(), sample.size());
    for_each_row((n + range - 1) / range, [&](std::size_t k) {
        const std::size_t end = std::min(n, (k + 1) * range);
        for (std::size_t i = k * range; i < end; ++i)
            accumulator[i] = accumulator[i] + sample[i] * weight;
    });
}

}  // namespace raster
