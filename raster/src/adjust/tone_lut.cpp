#include "raster/adjust/tone_lut.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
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

// curve_table before its clamp to 0 .. 1.
ToneTable unclamped_curve_table(std::span<const Point2f> points) {
    const std::vector<double> m = curve_second_derivatives(points);
    ToneTable table;
    for (std::size_t i = 0; i < tone_entries; ++i)
        table[i] = static_cast<float>(curve_value(points, m, static_cast<double>(i) / 4096.0));
    return table;
}

// The cubic through the values y at the points u (Newton's divided differences), as
// coefficients of 1, u, u^2, u^3.
std::array<double, 4> cubic_through(const std::array<double, 4>& u, std::array<double, 4> y) {
    for (std::size_t k = 1; k < 4; ++k)
        for (std::size_t j = 3; j >= k; --j) y[j] = (y[j] - y[j - 1]) / (u[j] - u[j - k]);
    std::array<double, 4> c{y[3], 0, 0, 0};  // Horner over the Newton form
    for (std::size_t j = 3; j-- > 0;) {
        for (std::size_t d = 3; d >= 1; --d) c[d] = c[d - 1] - u[j] * c[d];
        c[0] = y[j] - u[j] * c[0];
    }
    return c;
}

// How far the cubics may stray from the root table's entries, in codes of 65535 of encoded
// colour, and how much of the straight colours 0 .. 1 the segments that miss that may span:
// they read the table, whose gathers cost a row of sixteen pixels far more than the cubics.
constexpr double cubic_bound_codes = 0.25;
constexpr double most_missed_share = 1.0 / 512;

// The root of the straight colour where the encoding leaves its linear toe (0.0031308), and the
// encoded colour where the decoding enters its own.
constexpr float srgb_toe_root = 0.0559535f;
constexpr float srgb_decoding_toe = 0.04045f;
// The cubics' segments below their split, and where each grid ends: short of the next segment,
// so no rounding reaches it.
constexpr std::size_t dark_segments = 8;
constexpr float dark_end = 7.75f, light_end = 31.75f;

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
    ToneTable table = unclamped_curve_table(points);
    for (float& v : table) v = std::clamp(v, 0.0f, 1.0f);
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
        const ToneTable master =
            unclamped_curve_table(curves.empty() ? std::span<const Point2f>(diagonal)
                                                 : std::span<const Point2f>(curves[0]));
        for (std::size_t i = 0; i < tone_entries; ++i)
            lut.master_[i] = std::clamp(master[i], 0.0f, 1.0f);
        if (lut.master_ != master) lut.unclamped_master_ = master;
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

void ToneLut::tone_straight(std::size_t c, std::span<float> s, const ToneTable& master) const {
    srgb_encode_span(s);
    if (channels_[c]) read_tone_table(channels_[c]->data(), s.data(), s.size());
    read_tone_table(master.data(), s.data(), s.size());
}

ToneTable ToneLut::root_table(std::size_t c) const {
    ToneTable table;
    for (std::size_t i = 0; i < tone_entries; ++i) {
        const float root = static_cast<float>(i) * 0x1p-12f;
        table[i] = root * root;  // exact: i^2 is at most 2^24
    }
    tone_straight(c, table, master_);
    srgb_decode_span(table);
    return table;
}

std::optional<RootCubics> ToneLut::root_cubics(std::size_t c, const ToneTable& root) const {
    // fitted to the master before its clamp, which the cubics' own clamp then makes
    const ToneTable& master = unclamped_master_ ? *unclamped_master_ : master_;
    ToneTable roots, toned;
    for (std::size_t i = 0; i < tone_entries; ++i) {
        roots[i] = static_cast<float>(i) * 0x1p-12f;
        toned[i] = roots[i] * roots[i];
    }
    tone_straight(c, toned, master);
    // The change bends where the encoding leaves its linear toe and where the toned colour
    // enters the decoding's: the grids split at the higher bend and put the other on an edge.
    std::optional<float> bend = decoding_toe_root(c, roots, toned, master);
    float split = srgb_toe_root;
    if (bend && *bend > split) std::swap(*bend, split);
    if (bend && !(std::ceil(dark_end * *bend / split) < dark_end)) bend.reset();
    RootCubics cubics{};
    cubics.split = split;
    cubics.scale[0] = dark_end / split;
    if (bend) {
        const float first = std::ceil(dark_end * *bend / split);
        cubics.scale[0] = (dark_end - first) / (split - *bend);
        cubics.offset[0] = first - cubics.scale[0] * *bend;
    }
    cubics.scale[1] = (light_end - dark_segments) / (1 - split);
    cubics.offset[1] = dark_segments - cubics.scale[1] * split;
    // each segment's cubic runs through the change at its four Chebyshev points
    std::array<std::array<double, 4>, 32> u{};
    std::array<float, 4 * 32> at{};
    std::array<bool, 32> used{};
    std::array<double, 32> share{};  // of the straight colours 0 .. 1
    for (std::size_t k = 0; k < 32; ++k) {
        const std::size_t g = k >= dark_segments;
        const double start = g == 0 ? cubics.offset[0] : double(dark_segments);
        const double end = g == 0 ? dark_end : light_end;
        const double lo = std::max(0.0, start - k), hi = std::min(1.0, end - k);
        used[k] = lo < hi;
        const auto root_at = [&](double x) { return (x - cubics.offset[g]) / cubics.scale[g]; };
        share[k] = used[k] ? std::pow(root_at(k + hi), 2) - std::pow(root_at(k + lo), 2) : 0;
        for (std::size_t j = 0; j < 4 && used[k]; ++j) {
            u[k][j] = lo + (hi - lo) * (0.5 - 0.5 * std::cos((2.0 * j + 1) * std::numbers::pi / 8));
            at[4 * k + j] = static_cast<float>(std::pow(root_at(k + u[k][j]), 2));
        }
    }
    tone_straight(c, at, master);
    srgb_decode_span(at);
    for (std::size_t k = 0; k < 32; ++k) {
        if (!used[k]) continue;
        const std::array<double, 4> p =
            cubic_through(u[k], {at[4 * k], at[4 * k + 1], at[4 * k + 2], at[4 * k + 3]});
        for (std::size_t d = 0; d < 4; ++d) cubics.c[d][k] = static_cast<float>(p[d]);
    }
    // the check: every entry of the root table, in encoded colour
    ToneTable ours, want = root;
    read_root_cubic_span(cubics, roots.data(), ours.data(), tone_entries);
    srgb_encode_span(ours);
    srgb_encode_span(want);
    double missed = 0;
    for (std::size_t i = 0; i < tone_entries; ++i) {
        const std::size_t k = root_cubic_segment(cubics, roots[i]);
        if (std::isnan(cubics.c[0][k]) ||
            std::abs(static_cast<double>(ours[i]) - want[i]) * 65535 <= cubic_bound_codes)
            continue;
        missed += share[k];
        if (missed > most_missed_share) return std::nullopt;
        for (std::size_t d = 0; d < 4; ++d) cubics.c[d][k] = NAN;
    }
    return cubics;
}

std::optional<float> ToneLut::decoding_toe_root(std::size_t c, const ToneTable& roots,
                                                const ToneTable& toned,
                                                const ToneTable& master) const {
    const auto below = [](float v) { return v <= srgb_decoding_toe; };
    std::size_t i = 1;
    while (i < tone_entries && below(toned[i]) == below(toned[0])) ++i;
    if (i == tone_entries) return std::nullopt;
    // bisection between the entries on either side
    float lo = roots[i - 1], hi = roots[i];
    for (int step = 0; step < 24; ++step) {
        const float mid = 0.5f * (lo + hi);
        float v = mid * mid;
        tone_straight(c, std::span<float>(&v, 1), master);
        (below(v) == below(toned[0]) ? lo : hi) = mid;
    }
    return hi;
}

PremultipliedTables ToneLut::premultiplied_tables() const {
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
    PremultipliedTables out;
    const bool cubics_read = reads_root_cubics();
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t j = 0;
        while (j < c && !(keys[j] == keys[c] || (keys[j] && keys[c] && *keys[j] == *keys[c]))) ++j;
        if (j == c) {
            out.made[c] = root_table(c);
            if (cubics_read) out.fitted[c] = root_cubics(c, *out.made[c]);
        }
        out.of[c] = j;
    }
    return out;
}

void PremultipliedTables::apply(PictureData& picture) const {
    if (picture.channels != 4) return;
    const float* tables[3];
    const RootCubics* cubics[3];
    for (std::size_t c = 0; c < 3; ++c) {
        tables[c] = made[of[c]]->data();
        cubics[c] = fitted[of[c]] ? &*fitted[of[c]] : nullptr;
    }
    const std::size_t width = picture.width;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        read_root_cubics(row.data(), width, cubics, tables);
    });
}

void ToneLut::apply_premultiplied(PictureData& picture) const {
    if (picture.channels != 4) return;
    premultiplied_tables().apply(picture);
}

}  // namespace raster
