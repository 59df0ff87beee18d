#include "text/path_flattening.hpp"

#include <cmath>
#include <optional>

namespace text {
namespace {

struct Vec {
    double x = 0;
    double y = 0;
};

Vec operator-(PathPoint a, PathPoint b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}

PathPoint lerp(PathPoint a, PathPoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

struct Quad {
    PathPoint p0, p1, p2;
    PathPoint at(double t) const {
        const double mt = 1 - t;
        return {mt * mt * p0.x + 2 * mt * t * p1.x + t * t * p2.x,
                mt * mt * p0.y + 2 * mt * t * p1.y + t * t * p2.y};
    }
};

struct Cubic {
    PathPoint p0, p1, p2, p3;
    PathPoint at(double t) const {
        const PathPoint a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
        return lerp(lerp(a, b, t), lerp(b, c, t), t);
    }
};

// The closed-form approximations of the integral of (1 + 4x²)^(-1/4) and of its inverse.
double parabola_integral(double x) {
    constexpr double d = 0.67;
    return x / (1 - d + std::sqrt(std::sqrt(d * d * d * d + 0.25 * x * x)));
}

double parabola_inverse_integral(double x) {
    constexpr double b = 0.39;
    return x * (1 - b + std::sqrt(b * b + 0.25 * x * x));
}

// A quadratic curve mapped onto a segment [x0, x2] of the parabola y = x², and the measure
// `val` of how many segments it needs: half of val over the square root of the tolerance.
struct QuadEstimate {
    double a0 = 0, a2 = 0, u0 = 0, u_scale = 0, val = 0;

    QuadEstimate(const Quad& q, double sqrt_tolerance) {
        const Vec d01 = q.p1 - q.p0, d12 = q.p2 - q.p1, dd = d01 - d12;
        const double c = cross(q.p2 - q.p0, dd);
        const double x0 = dot(d01, dd) / c;
        const double x2 = dot(d12, dd) / c;
        const double scale = std::abs(c / (std::hypot(dd.x, dd.y) * (x2 - x0)));
        a0 = parabola_integral(x0);
        a2 = parabola_integral(x2);
        // Through the inverse of the integral's approximation at both ends, so that the ends
        // map to 0 and 1 even where the two approximations do not quite undo each other.
        u0 = parabola_inverse_integral(a0);
        u_scale = 1 / (parabola_inverse_integral(a2) - u0);
        // A straight curve has no finite scale and needs one segment.
        if (!std::isfinite(scale)) return;
        const double da = std::abs(a2 - a0);
        const double sqrt_scale = std::sqrt(scale);
        if (std::signbit(x0) == std::signbit(x2)) {
            val = da * sqrt_scale;
        } else {
            // The curve passes the parabola's vertex, where the error estimate is largest.
            const double xmin = sqrt_tolerance / sqrt_scale;
            val = sqrt_tolerance * da / parabola_integral(xmin);
        }
    }

    // The curve parameter at fraction u of the measure.
    double t_at(double u) const {
        return (parabola_inverse_integral(a0 + (a2 - a0) * u) - u0) * u_scale;
    }
};

// Far beyond what any path within the layout's ±1e8 box needs: larger counts come only from
// points whose arithmetic overflows.
constexpr double most_pieces = 1e7;

std::optional<std::size_t> piece_count(double measure) {
    const double n = std::ceil(measure);
    if (!(n <= most_pieces)) return std::nullopt;
    return n < 1 ? 1 : static_cast<std::size_t>(n);
}

class Collector {
  public:
    void move_to(PathPoint p) {
        close_open();
        start_ = current_ = p;
    }
    void line_to(PathPoint p) {
        segments_.push_back({current_.x, current_.y, p.x, p.y});
        current_ = p;
    }
    void close() {
        close_open();
        current_ = start_;
    }
    PathPoint current() const { return current_; }
    std::vector<LineSegment> finish() {
        close_open();
        return std::move(segments_);
    }

  private:
    void close_open() {
        if (current_ != start_) segments_.push_back({current_.x, current_.y, start_.x, start_.y});
    }

    PathPoint current_, start_;
    std::vector<LineSegment> segments_;
};

// Line-tos along quadratic curves that share one subdivision: `count` segments spread
// evenly over the curves' summed measure, each curve ending on its own end point.
bool flatten_quads(std::span<const Quad> quads, double tolerance, Collector& out) {
    const double sqrt_tolerance = std::sqrt(tolerance);
    std::vector<QuadEstimate> estimates;
    estimates.reserve(quads.size());
    double total = 0;
    for (const Quad& q : quads) {
        estimates.emplace_back(q, sqrt_tolerance);
        total += estimates.back().val;
    }
    const auto count = piece_count(0.5 * total / sqrt_tolerance);
    if (!count) return false;
    const double step = total / double(*count);
    std::size_t next = 1;  // the next segment end, counted from the first curve's start
    double before = 0;     // the measure of the curves before the current one
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const double val = estimates[i].val;
        while (next < *count && step * double(next) < before + val) {
            const double u = (step * double(next) - before) / val;
            out.line_to(quads[i].at(estimates[i].t_at(u)));
            ++next;
        }
        out.line_to(quads[i].p2);
        before += val;
    }
    return true;
}

bool flatten_cubic(const Cubic& c, Collector& out) {
    // Quadratic stand-ins within a tenth of the tolerance: their count grows with the sixth
    // root of the third difference's square; 0.27 is 432 times that tenth squared.
    const Vec third = {c.p3.x - 3 * c.p2.x + 3 * c.p1.x - c.p0.x,
                       c.p3.y - 3 * c.p2.y + 3 * c.p1.y - c.p0.y};
    const auto count = piece_count(std::pow(dot(third, third) / 0.27, 1.0 / 6.0));
    if (!count) return false;
    std::vector<Quad> quads;
    quads.reserve(*count);
    PathPoint from = c.p0;
    for (std::size_t i = 0; i < *count; ++i) {
        const double t0 = double(i) / double(*count), t1 = double(i + 1) / double(*count);
        const PathPoint to = i + 1 == *count ? c.p3 : c.at(t1);
        // The piece's cubic controls, from the derivative at both ends.
        const double span = t1 - t0;
        const auto derivative = [&](double t) {
            const double mt = 1 - t;
            return Vec{3 * (mt * mt * (c.p1.x - c.p0.x) + 2 * mt * t * (c.p2.x - c.p1.x) +
                            t * t * (c.p3.x - c.p2.x)),
                       3 * (mt * mt * (c.p1.y - c.p0.y) + 2 * mt * t * (c.p2.y - c.p1.y) +
                            t * t * (c.p3.y - c.p2.y))};
        };
        const Vec d0 = derivative(t0), d1 = derivative(t1);
        const PathPoint q1 = {from.x + d0.x * span / 3, from.y + d0.y * span / 3};
        const PathPoint q2 = {to.x - d1.x * span / 3, to.y - d1.y * span / 3};
        // The quadratic control that matches the cubic piece's midpoint.
        const PathPoint control = {(3 * (q1.x + q2.x) - from.x - to.x) / 4,
                                   (3 * (q1.y + q2.y) - from.y - to.y) / 4};
        quads.push_back({from, control, to});
        from = to;
    }
    return flatten_quads(quads, 0.9 * flattening_tolerance, out);
}

bool finite(const PathElement& element) {
    for (std::size_t i = 0; i < element.point_count(); ++i) {
        if (!std::isfinite(element.points[i].x) || !std::isfinite(element.points[i].y))
            return false;
    }
    return true;
}

}  // namespace

std::vector<LineSegment> flatten_to_segments(std::span<const PathElement> path) {
    for (const PathElement& element : path) {
        if (!finite(element)) return {};
    }
    Collector out;
    for (const PathElement& e : path) {
        const auto& p = e.points;
        bool counted = true;
        switch (e.verb) {
            case PathVerb::move_to:
                out.move_to(p[0]);
                break;
            case PathVerb::line_to:
                out.line_to(p[0]);
                break;
            case PathVerb::quad_to: {
                const Quad q{out.current(), p[0], p[1]};
                counted = flatten_quads({&q, 1}, flattening_tolerance, out);
                break;
            }
            case PathVerb::cubic_to:
                counted = flatten_cubic({out.current(), p[0], p[1], p[2]}, out);
                break;
            case PathVerb::close:
                out.close();
                break;
        }
        if (!counted) return {};
    }
    return out.finish();
}

}  // namespace text
