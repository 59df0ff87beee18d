/*
 * Renders one frame of a transition between two four-channel pictures of equal size, and gives the
 * numbers behind it as two rows of four floats. KindRow works out a kind's constants from the
 * progress and the size, and Kinds turns them into a function of one result pixel.
 * render_transition picks that function once and then runs it over every row. transition_rows
 * hands out the same constants, so a change to the layout of a KindRow result must be matched in
 * Kinds and in whatever reads the rows.
 */
#include "raster/transition_render.hpp"

#include <algorithm>
#include <cmath>

#include "raster/bilinear.hpp"
#include "raster/picture_pool.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

// Does no bounds check; render_transition lets only pictures that pass usable() and have equal
// sizes get this far.
Rgba load(const PictureData& p, std::size_t x, std::size_t y) {
    const float* px = p.samples.data() + 4 * (y * p.width + x);
    return {px[0], px[1], px[2], px[3]};
}

Rgba mix(const Rgba& p, const Rgba& q, float k) {
    return {p[0] + (q[0] - p[0]) * k, p[1] + (q[1] - p[1]) * k, p[2] + (q[2] - p[2]) * k,
            p[3] + (q[3] - p[3]) * k};
}

float smooth(float e0, float e1, float z) {
    // Edges that coincide would divide by zero below, so they make a hard step instead.
    if (e1 <= e0) return z >= e0 ? 1.0f : 0.0f;
    const float m = std::clamp((z - e0) / (e1 - e0), 0.0f, 1.0f);
    return m * m * (3.0f - 2.0f * m);
}

// Unit step of the movement in picture coordinates, where y grows downwards, so up is -1.
std::array<float, 2> step_of(TransitionDirection d) {
    switch (d) {
        case TransitionDirection::Right:
            return {1, 0};
        case TransitionDirection::Up:
            return {0, -1};
        case TransitionDirection::Down:
            return {0, 1};
        case TransitionDirection::Left:
        default:
            return {-1, 0};
    }
}

// Row 1 of each kind; row 0 is the same for all.
struct KindRow {
    float t, w, h;

    // The colour a dip passes through: decoded, and opaque whatever its alpha (alpha 0 dips
    // through black).
    std::array<float, 4> operator()(const DipToColorTransition& d) const {
        const float a = std::clamp(static_cast<float>(d.color[3]), 0.0f, 1.0f);
        // This is 1 for alphas from 1e-6 up, so half-transparent red still dips through full red.
        // The lower bound keeps alpha 0 from dividing zero by zero.
        const float k = a / std::max(a, 1e-6f);
        return {srgb_decode(static_cast<float>(d.color[0])) * k,
                srgb_decode(static_cast<float>(d.color[1])) * k,
                srgb_decode(static_cast<float>(d.color[2])) * k, 1.0f};
    }
    std::array<float, 4> operator()(const WipeTransition& wipe) const {
        const auto theta = static_cast<float>(wipe.angle * 0.017453292519943295);
        const float c = std::cos(theta), s = std::sin(theta);
        // fmax turns a NaN feather into 0 as well as a negative one.
        const float f = std::fmax(static_cast<float>(wipe.feather), 0.0f);
        // The four corners projected onto the wipe's direction; their extremes give the distance
        // to cover at any angle.
        const float corners[4] = {0.0f, w * c, h * s, w * c + h * s};
        const float lo = *std::min_element(corners, corners + 4);
        const float hi = *std::max_element(corners, corners + 4);
        // The third value is the edge's position, running from lo - f to hi + f so that the soft
        // band is off the picture at both ends. At angle 0 with w = 100 and f = 10 it goes from
        // -10 through 50 to 110.
        return {c, s, (hi - lo + 2 * f) * t + (lo - f), f};
    }
    std::array<float, 4> moving(TransitionDirection direction) const {
        const auto [dx, dy] = step_of(direction);
        return {dx, dy, dx != 0 ? w : h, 0};
    }
    std::array<float, 4> operator()(const PushTransition& p) const { return moving(p.direction); }
    std::array<float, 4> operator()(const SlideTransition& s) const { return moving(s.direction); }
    std::array<float, 4> operator()(const IrisTransition& iris) const {
        const float f = std::fmax(static_cast<float>(iris.feather), 0.0f);
        // The soft band lies inside the radius, from r - f to r, so the radius has to grow to half
        // the diagonal plus f. For 60 by 80 with f = 10 it ends at 60, with the band starting at
        // the corners, 50 from the centre.
        return {f, (std::sqrt(w * w + h * h) * 0.5f + f) * t, 0, 0};
    }
    // Takes the kinds without constants, cross-dissolve and zoom. A kind newly added to the
    // variant would also land here and get zeros without a compile error.
    std::array<float, 4> operator()(const auto&) const { return {}; }
};

float clamped_progress(float progress) {
    // Infinite progress counts as 0, just like NaN, and not as the end of the transition.
    return std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
}

bool usable(const PictureData& p) {
    return p.channels == 4 && p.samples.size() >= p.width * p.height * 4;
}

// For each kind, the function of a result pixel (x, y) with centre (u, v), its constants worked
// out once.
struct Kinds {
    // The pictures are only referred to, and the functions returned below capture this, so both
    // pictures and the Kinds object must outlive them.
    const PictureData& a;
    const PictureData& b;
    float t, w, h;
    std::array<float, 4> q;  // the kind's row

    auto operator()(const CrossDissolveTransition&) const {
        return [this](std::size_t x, std::size_t y, float, float) {
            return mix(load(a, x, y), load(b, x, y), t);
        };
    }
    auto operator()(const DipToColorTransition&) const {
        return [this](std::size_t x, std::size_t y, float, float) {
            // Each half runs its own weight from 0 to 1, and both meet at the pure colour: t =
            // 0.25 is halfway from A to it, t = 0.75 halfway from it to B.
            return t < 0.5f ? mix(load(a, x, y), q, 2 * t) : mix(q, load(b, x, y), 2 * (t - 0.5f));
        };
    }
    auto operator()(const WipeTransition&) const {
        return [this, c = q[0], s = q[1], e = q[2], f = q[3]](std::size_t x, std::size_t y, float u,
                                                              float v) {
            const float p = u * c + v * s;
            // k is B's share, 1 behind the edge and 0 ahead of it. With e = 50 and f = 10, p = 45
            // gives 1, p = 50 gives 0.5 and p = 55 gives 0.
            const float k = f > 0 ? 1.0f - smooth(e - f / 2, e + f / 2, p) : (p < e ? 1.0f : 0.0f);
            return mix(load(a, x, y), load(b, x, y), k);
        };
    }
    // B moves in over the travel; A moves out with it (push) or stays (slide).
    auto moving(bool push) const {
        const float dx = q[0], dy = q[1], travel = q[2];
        const float shift = t * travel;
        return [this, dx, dy, travel, shift, push](std::size_t x, std::size_t y, float u, float v) {
            const Rgba out = push ? bilinear(a, u - dx * shift, v - dy * shift) : load(a, x, y);
            // B starts one full travel behind and arrives at t = 1. Moving left with w = 100 and t
            // = 0.25, the shift is 25 and B is read at u - 75, so its left edge stands at column
            // 75.
            const Rgba in = bilinear(b, u - dx * (shift - travel), v - dy * (shift - travel));
            // Lays B over A with colours already multiplied by alpha, so A shows through wherever
            // B is not opaque.
            const float keep = 1.0f - in[3];
            return Rgba{in[0] + out[0] * keep, in[1] + out[1] * keep, in[2] + out[2] * keep,
                        in[3] + out[3] * keep};
        };
    }
    auto operator()(const PushTransition&) const { return moving(true); }
    auto operator()(const SlideTransition&) const { return moving(false); }
    auto operator()(const IrisTransition&) const {
        return [this, f = q[0], r = q[1]](std::size_t x, std::size_t y, float u, float v) {
            const float d = std::hypot(u - w / 2, v - h / 2);
            float k = 1.0f;
            // The end is set to B outright, so rounding in the radius cannot leave traces of A in
            // the corners.
            if (t < 1.0f) k = f > 0 ? 1.0f - smooth(r - f, r, d) : (d < r ? 1.0f : 0.0f);
            return mix(load(a, x, y), load(b, x, y), k);
        };
    }
    auto operator()(const ZoomTransition&) const {
        return [this, z = 1.0f + t](std::size_t x, std::size_t y, float u, float v) {
            // Dividing the distance from the centre by z reads A from a smaller area, which
            // enlarges it. At t = 1 and w = 100, u = 0 reads from 25, so A has doubled in size by
            // the time it has faded out.
            const Rgba grown = bilinear(a, w / 2 + (u - w / 2) / z, h / 2 + (v - h / 2) / z);
            return mix(grown, load(b, x, y), t);
        };
    }
};

}  // namespace

std::array<std::array<float, 4>, 2> transition_rows(const Transition& transition, float progress,
                                                    float width, float height) {
    const float t = clamped_progress(progress);
    return {{{static_cast<float>(transition.index()), t, width, height},
             std::visit(KindRow{t, width, height}, transition)}};
}

PictureHandle render_transition(const Transition& transition, const PictureData& from,
                                const PictureData& to, float progress) {
    // Pictures that cannot be combined give a copy of the first one, whatever the progress.
    if (from.width != to.width || from.height != to.height || from.width == 0 || !usable(from) ||
        !usable(to))
        return pooled_copy(from);
    const float t = clamped_progress(progress);
    // Comes with its samples unfilled, so the loops below must write all four channels of every
    // pixel.
    PictureHandle result = pooled_unfilled_picture(from.width, from.height, 4);
    PictureData& out = const_cast<PictureData&>(*result);
    const float w = static_cast<float>(from.width), h = static_cast<float>(from.height);
    const Kinds kinds{from, to, t, w, h, std::visit(KindRow{t, w, h}, transition)};
    std::visit(
        [&](const auto& kind) {
            // Chosen outside the pixel loops, so the kind is not looked up again for each pixel.
            const auto pixel = kinds(kind);
            for_each_row(out.height, [&](std::size_t y) {
                float* row = out.samples.data() + 4 * y * out.width;
                const float v = static_cast<float>(y) + 0.5f;
                for (std::size_t x = 0; x < out.width; ++x) {
                    const Rgba c = pixel(x, y, static_cast<float>(x) + 0.5f, v);
                    std::copy(c.begin(), c.end(), row + 4 * x);
                }
            });
        },
        transition);
    return result;
}

}  // namespace raster
