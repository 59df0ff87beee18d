#pragma once
// Where a canvas shows its picture: the view (centre in viewport points, zoom, rotation), the
// viewport it is laid out in, eased view animations and the size a draw has in device pixels.
// Pure; the canvas's refresh (surface_refresh.hpp) drives it once per render.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

namespace canvas::surface {

struct ViewPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

// A picture point p shows at centre + R(rotation) · zoom · p.
struct CanvasView {
    ViewPoint centre{};
    double zoom = 1;
    double rotation = 0;  // radians

    friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

// A CSS cubic Bézier timing function through (0, 0), (x1, y1), (x2, y2), (1, 1).
struct TimingCurve {
    double x1 = 0.25;
    double y1 = 0.1;
    double x2 = 0.25;
    double y2 = 1;
};

// The curve's y at x, solved for the curve parameter as browsers do: at most 8 Newton steps
// (ending early on a slope below 1e-6, the parameter kept in 0 ... 1), then at most 30
// bisection steps to 1e-7.
double timing_curve_y(const TimingCurve& curve, double x);

struct ViewAnimation {
    // The point of the viewport the move is about; none: the viewport's centre.
    std::optional<ViewPoint> anchor{};
    CanvasView from{};
    CanvasView to{};
    TimingCurve curve{};
    std::chrono::steady_clock::time_point start{};
    std::chrono::steady_clock::duration duration{};
};

// The view at eased progress e: zoom geometric, rotation along the shorter arc, and the
// picture point at the pivot (the anchor, or the viewport centre `middle`) kept there. About
// the centre that point moves linearly from the one of the start view to the one of the
// target; about an anchor it is the start view's.
CanvasView interpolate_view(const ViewAnimation& animation, double e, ViewPoint middle);

// Logical size, each side at least 1, and the display scale it was laid out at.
struct Viewport {
    double width = 1;
    double height = 1;
    double scale = 1;
};

struct CanvasViewState {
    CanvasView view{};
    Viewport viewport{};
    std::optional<ViewAnimation> animation{};

    // Takes a laid-out size and the window's scale (1 unless a positive normal number). A new
    // size moves the centres (the view's and the animation's) by half the change so the
    // picture stays where it was relative to the middle. True when anything changed.
    bool take_viewport(double width, double height, double window_scale);
    // Moves a running animation to `now`, ending it at its duration. True when it moved.
    bool advance(std::chrono::steady_clock::time_point now);
};

// The viewport in device pixels, each side rounded half away from zero and held to 32 bits;
// none when a side is 0.
std::optional<std::pair<std::uint32_t, std::uint32_t>> draw_size(const Viewport& viewport);

}  // namespace canvas::surface
