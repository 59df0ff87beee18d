#include "ml/people/mask_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace ml::people {

namespace {

constexpr float kLongSide = 512;
constexpr std::uint64_t kMultiple = 32;

std::uint32_t input_side(std::uint64_t side, float scale) {
    const float scaled = std::round(static_cast<float>(side) * scale);
    const std::uint64_t n = scaled >= 4294967295.0f ? 4294967295u
                            : scaled > 0            ? static_cast<std::uint64_t>(scaled)
                                                    : 0;
    const std::uint64_t raised = std::max((n + kMultiple - 1) / kMultiple * kMultiple, kMultiple);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(raised, 4294967264u));
}

// One axis of the centre mapping: the two source indices and the weight of the second.
struct Tap {
    std::uint64_t i0 = 0;
    std::uint64_t i1 = 0;
    float f = 0;
};

std::vector<Tap> taps(std::uint64_t target, std::uint64_t source) {
    std::vector<Tap> out(target);
    const float ratio = static_cast<float>(source) / static_cast<float>(target);
    const float last = static_cast<float>(source - 1);
    for (std::uint64_t i = 0; i < target; ++i) {
        const float s = std::clamp((static_cast<float>(i) + 0.5f) * ratio - 0.5f, 0.0f, last);
        const auto i0 = static_cast<std::uint64_t>(s);
        out[i] = {i0, std::min(i0 + 1, source - 1), s - static_cast<float>(i0)};
    }
    return out;
}

float probability(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

ModelInputSize model_input_size(std::uint64_t w, std::uint64_t h) {
    const float scale = kLongSide / static_cast<float>(std::max<std::uint64_t>({w, h, 1}));
    return {input_side(w, scale), input_side(h, scale)};
}

void fill_model_input(std::span<const std::uint8_t> rgba, std::uint64_t w, std::uint64_t h,
                      ModelInputSize size, std::span<float> tensor) {
    const std::uint64_t W = size.width;
    const std::uint64_t H = size.height;
    const std::vector<Tap> xs = taps(W, w);
    const std::vector<Tap> ys = taps(H, h);
    const std::uint64_t plane = W * H;
    for (std::uint64_t y = 0; y < H; ++y) {
        const Tap ty = ys[y];
        const std::uint8_t* row0 = rgba.data() + ty.i0 * w * 4;
        const std::uint8_t* row1 = rgba.data() + ty.i1 * w * 4;
        for (std::uint64_t x = 0; x < W; ++x) {
            const Tap tx = xs[x];
            for (std::uint64_t c = 0; c < 3; ++c) {
                const float top = static_cast<float>(row0[tx.i0 * 4 + c]) * (1 - tx.f) +
                                  static_cast<float>(row0[tx.i1 * 4 + c]) * tx.f;
                const float bottom = static_cast<float>(row1[tx.i0 * 4 + c]) * (1 - tx.f) +
                                     static_cast<float>(row1[tx.i1 * 4 + c]) * tx.f;
                const float v = (top * (1 - ty.f) + bottom * ty.f) / 255.0f;
                tensor[c * plane + y * W + x] = (v - 0.5f) / 0.5f;
            }
        }
    }
}

std::vector<std::uint8_t> resize_segmentation_mask(std::span<const float> map, std::uint64_t mw,
                                                   std::uint64_t mh, std::uint64_t w,
                                                   std::uint64_t h) {
    std::vector<std::uint8_t> mask(w * h);
    if (mw == 0 || mh == 0 || map.size() < mw * mh) return mask;
    const std::vector<Tap> xs = taps(w, mw);
    const std::vector<Tap> ys = taps(h, mh);
    for (std::uint64_t y = 0; y < h; ++y) {
        const Tap ty = ys[y];
        const float* row0 = map.data() + ty.i0 * mw;
        const float* row1 = map.data() + ty.i1 * mw;
        for (std::uint64_t x = 0; x < w; ++x) {
            const Tap tx = xs[x];
            const float top =
                probability(row0[tx.i0]) * (1 - tx.f) + probability(row0[tx.i1]) * tx.f;
            const float bottom =
                probability(row1[tx.i0]) * (1 - tx.f) + probability(row1[tx.i1]) * tx.f;
            const float v = top * (1 - ty.f) + bottom * ty.f;
            mask[y * w + x] =
                static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
    return mask;
}

}  // namespace ml::people
