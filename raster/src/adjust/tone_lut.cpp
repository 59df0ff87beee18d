#include "raster/adjust/tone_lut.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/pixel_planes.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

const LevelsSpec identity_levels{};

// The natural spline's second derivatives at the points (double precision): the tridiagonal
// system of the inner points by forward elimination and back substitution, ends held at 0.
std::vector<double> curve_second_derivatives(std::span<const Point2f> p) {
    const std::size_t n = p.size();
    std::vector<double> m(n, 0.0);
    if (n <= 2) return m;
    const auto gap = [&](std::size_t i) {  // x(i + 1) - x(i)
        return std::max(static_cast<double>(p[i + 1][0]) - p[i][0], 1e-9);
    };
    // row i: a m(i-1) + b m(i) + c m(i+1) = d, for i = 1 .. n - 2
    std::vector<double> c(n, 0.0), d(n, 0.0);
    double prev_c = 0, prev_d = 0;  // row 0 is the identity row with right side 0
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = gap(i - 1), h1 = gap(i);
        const double a = h0 / 6, b = (h0 + h1) / 3, cc = h1 / 6;
        const double rhs = (static_cast<double>(p[i + 1][1]) - p[i][1]) / h1 -
                           (static_cast<double>(p[i][1]) - p[i - 1][1]) / h0;
        const double denom = b - a * prev_c;
        c[i] = cc / denom;
        d[i] = (rhs - a * prev_d) / denom;
        prev_c = c[i];
        prev_d = d[i];
    }
    for (std::size_t i = n - 2; i >= 1; --i) m[i] = d[i] - c[i] * m[i + 1];
    return m;
}

double curve_value(std::span<const Point2f> p, const std::vector<double>& m, double x) {
    const std::size_t n = p.size();
    if (n == 0) return x;
    if (n == 1) return p[0][1];
    if (x <= p[0][0]) return p[0][1];
    if (x >= p[n - 1][0]) return p[n - 1][1];
    std::size_t lo = 0, hi = n - 1;  // p[lo].x <= x < p[hi].x
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (p[mid][0] <= x)
            lo = mid;
        else
            hi = mid;
    }
    const double h = std::max(static_cast<double>(p[hi][0]) - p[lo][0], 1e-9);
    const double a = (p[hi][0] - x) / h, b = (x - p[lo][0]) / h;
    return a * p[lo][1] + b * p[hi][1] +
           ((a * a * a - a) * m[lo] + (b * b * b - b) * m[hi]) * h * h / 6;
}

}  // namespace

ToneTable levels_table(const LevelsSpec& s) {
    const float span = std::max(s.input_white - s.input_black, 1e-6f);
    const bool power = std::abs(s.gamma - 1.0f) > 1e-6f;
    const float e = power ? 1.0f / std::min(std::max(s.gamma, 0.01f), 10.0f) : 1.0f;
    const auto t_at = [&](float x) {
        float t = std::min(std::max((x - s.input_black) / span, 0.0f), 1.0f);
        return power ? std::pow(t, e) : t;
    };
    ToneTable table;
    for (std::size_t i = 0; i < 4096; ++i)
        table[i] = t_at(static_cast<float>(i) * 0x1p-12f) * (s.output_white - s.output_black) +
                   s.output_black;
    table[4096] = s.output_black + (s.output_white - s.output_black) * t_at(1.0f);
    return table;
}

ToneTable curve_table(std::span<const Point2f> points) {
    const std::vector<double> m = curve_second_derivatives(points);
    ToneTable table;
    for (std::size_t i = 0; i < tone_entries; ++i) {
        const double v = curve_value(points, m, static_cast<double>(i) / 4096.0);
        table[i] = static_cast<float>(std::clamp(v, 0.0, 1.0));
    }
    return table;
}

ToneLut ToneLut::build(const ToneOp& op) {
    ToneLut lut;
    if (const auto* levels = std::get_if<LevelsTone>(&op)) {
        lut.master_ = levels_table(levels->empty() ? identity_levels : (*levels)[0]);
        for (std::size_t c = 0; c < 3; ++c)
            if (c + 1 < levels->size() && (*levels)[c + 1] != identity_levels)
                lut.channels_[c] = levels_table((*levels)[c + 1]);
    } else {
        const CurvesTone& curves = std::get<CurvesTone>(op);
        static constexpr Point2f diagonal[] = {{0, 0}, {1, 1}};
        lut.master_ = curve_table(curves.empty() ? std::span<const Point2f>(diagonal)
                                                 : std::span<const Point2f>(curves[0]));
        for (std::size_t c = 0; c < 3; ++c)
            if (c + 1 < curves.size() && curves[c + 1].size() >= 2)
                lut.channels_[c] = curve_table(curves[c + 1]);
    }
    return lut;
}

float ToneLut::get(const ToneTable& table, float v) {
    // NaN reads entry 0
    const float x = (v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 4096.0f;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(x), 4095);
    return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

void ToneLut::apply_pixel(std::span<float, 3> rgb) const {
    for (std::size_t c = 0; c < 3; ++c) {
        float v = rgb[c];
        if (channels_[c]) v = get(*channels_[c], v);
        rgb[c] = get(master_, v);
    }
}

void ToneLut::apply(PictureData& picture) const {
    const std::size_t channels = picture.channels;
    if (channels < 3) return;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + channels <= row.size(); i += channels)
            apply_pixel(std::span<float, 3>(row.data() + i, 3));
    });
}

ToneTable ToneLut::root_table(std::size_t c) const {
    ToneTable table;
    for (std::size_t i = 0; i < tone_entries; ++i) {
        const float root = static_cast<float>(i) * 0x1p-12f;
        table[i] = root * root;  // exact: i^2 is at most 2^24
    }
    srgb_encode_span(table);
    if (channels_[c]) read_tone_table(channels_[c]->data(), table.data(), table.size());
    read_tone_table(master_.data(), table.data(), table.size());
    srgb_decode_span(table);
    return table;
}

void ToneLut::apply_premultiplied(PictureData& picture) const {
    if (picture.channels != 4) return;
    // Channels whose own tables are equal, or the identity, or absent, make the same change and
    // share one root table: fewer tables to keep in the cache.
    const auto own = [&](std::size_t c) -> const ToneTable* {
        if (!channels_[c]) return nullptr;
        const ToneTable& t = *channels_[c];
        for (std::size_t i = 0; i < tone_entries; ++i)
            if (t[i] != static_cast<float>(i) * 0x1p-12f) return &t;
        return nullptr;
    };
    const ToneTable* keys[3] = {own(0), own(1), own(2)};
    std::array<std::optional<ToneTable>, 3> made;
    const float* tables[3];
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t j = 0;
        while (j < c && !(keys[j] == keys[c] || (keys[j] && keys[c] && *keys[j] == *keys[c]))) ++j;
        if (j == c) made[c] = root_table(c);
        tables[c] = made[j]->data();
    }
    const std::size_t width = picture.width;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        read_root_tables(row.data(), width, tables);
    });
}

}  // namespace raster
