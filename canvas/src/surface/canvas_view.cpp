/*
 * Works out which part of the picture the viewport shows, and how many device pixels that takes.
 * While an animation runs, advance eases the elapsed share through timing_curve_y and hands it to
 * interpolate_view, which computes the centre last because it depends on that moment's zoom and
 * rotation. picture_point and centre_showing undo each other, and the blending relies on that.
 */
#include "canvas/surface/canvas_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace canvas::surface {

namespace {

// The cubic's coefficients for one axis: ((a t + b) t + c) t.
struct Axis {
    double a = 0, b = 0, c = 0;
    Axis(double p1, double p2) {
        // The curve runs from 0 to 1, so a + b + c is 1: p1 = 0.25 and p2 = 0.75 give c = 0.75, b
        // = 0.75 and a = -0.5.
        c = 3 * p1;
        b = 3 * (p2 - p1) - c;
        a = 1 - c - b;
    }
    double at(double t) const { return ((a * t + b) * t + c) * t; }
    double slope(double t) const { return (3 * a * t + 2 * b) * t + c; }
};

// Finds the t where the axis reaches x by Newton steps from t = x. A nearly flat slope would throw
// t far off, so it hands over to bisection, which needs an axis that rises over 0..1, as it does
// when both control values lie there.
double solve_parameter(const Axis& x_axis, double x) {
    constexpr double tolerance = 1e-7;
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = x_axis.at(t) - x;
        if (std::abs(error) < tolerance) return t;
        const double slope = x_axis.slope(t);
        if (std::abs(slope) < 1e-6) break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    t = std::clamp(x, 0.0, 1.0);
    for (int i = 0; i < 30; ++i) {
        const double value = x_axis.at(t);
        if (std::abs(value - x) < tolerance) return t;
        (x > value ? low : high) = t;
        t = low + (high - low) / 2;
    }
    return t;
}

ViewPoint rotate(ViewPoint p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// The picture point that `view` shows at the viewport point `at`.
ViewPoint picture_point(const CanvasView& view, ViewPoint at) {
    const ViewPoint local = rotate({at.x - view.centre.x, at.y - view.centre.y}, -view.rotation);
    const double zoom = view.zoom != 0 ? view.zoom : 1;
    return {local.x / zoom, local.y / zoom};
}

// The centre that shows picture point p at the viewport point `at` with this zoom and turn.
ViewPoint centre_showing(ViewPoint p, ViewPoint at, double zoom, double rotation) {
    const ViewPoint offset = rotate({p.x * zoom, p.y * zoom}, rotation);
    return {at.x - offset.x, at.y - offset.y};
}

double lerp(double a, double b, double e) {
    return a + (b - a) * e;
}

// Blends by ratio, so halfway from 1 to 4 is 2 rather than 2.5. Logarithms need positive ends;
// others get the plain blend.
double geometric(double a, double b, double e) {
    if (a <= 0 || b <= 0) return lerp(a, b, e);
    return std::exp(lerp(std::log(a), std::log(b), e));
}

std::uint32_t device_side(double logical, double scale) {
    const double v = std::round(logical * scale);
    if (!(v > 0)) return 0;
    return v >= 4294967295.0 ? 4294967295u : std::uint32_t(v);
}

}  // namespace

double timing_curve_y(const TimingCurve& curve, double x) {
    const Axis x_axis(curve.x1, curve.x2), y_axis(curve.y1, curve.y2);
    return y_axis.at(solve_parameter(x_axis, x));
}

CanvasView interpolate_view(const ViewAnimation& animation, double e, ViewPoint middle) {
    const CanvasView& from = animation.from;
    const CanvasView& to = animation.to;
    // remainder picks the shorter way round: from 350 to 10 degrees is a turn of +20, not -340.
    const double turn = std::remainder(to.rotation - from.rotation, 2 * std::numbers::pi);
    CanvasView view{.zoom = geometric(from.zoom, to.zoom, e), .rotation = from.rotation + turn * e};
    const ViewPoint pivot = animation.anchor.value_or(middle);
    // With an anchor, the picture point under it at the start stays there; without one, the point
    // shown in the middle glides from one view's to the other's.
    ViewPoint held = picture_point(from, pivot);
    if (!animation.anchor) {
        const ViewPoint target = picture_point(to, pivot);
        held = {lerp(held.x, target.x, e), lerp(held.y, target.y, e)};
    }
    view.centre = centre_showing(held, pivot, view.zoom, view.rotation);
    return view;
}

bool CanvasViewState::take_viewport(double width, double height, double window_scale) {
    const double scale = std::isnormal(window_scale) && window_scale > 0 ? window_scale : 1;
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);
    if (width == viewport.width && height == viewport.height && scale == viewport.scale)
        return false;
    // Moving the centres by half the size change keeps the picture in place relative to the
    // middle. Both ends of a running animation move too, or the next advance would undo the shift.
    const double dx = (width - viewport.width) / 2, dy = (height - viewport.height) / 2;
    for (CanvasView* v :
         {&view, animation ? &animation->from : nullptr, animation ? &animation->to : nullptr}) {
        if (!v) continue;
        v->centre.x += dx;
        v->centre.y += dy;
    }
    viewport = {width, height, scale};
    return true;
}

bool CanvasViewState::advance(std::chrono::steady_clock::time_point now) {
    if (!animation) return false;
    // A start still ahead of now counts as no time passed. A zero duration finishes in the branch
    // below and so never reaches the division.
    const auto elapsed = std::max(now - animation->start, std::chrono::steady_clock::duration{});
    if (elapsed >= animation->duration) {
        view = animation->to;
        animation.reset();
        return true;
    }
    const double p =
        std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(animation->duration);
    view = interpolate_view(*animation, timing_curve_y(animation->curve, std::min(p, 1.0)),
                            {viewport.width / 2, viewport.height / 2});
    return true;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> draw_size(const Viewport& viewport) {
    const std::uint32_t w = device_side(viewport.width, viewport.scale);
    const std::uint32_t h = device_side(viewport.height, viewport.scale);
    if (w == 0 || h == 0) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace canvas::surface
