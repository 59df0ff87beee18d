/*
 * Splits a path into subpaths and rewrites those that leave the guard so that no vertex lies
 * outside it. One with every point inside passes through with its curves unchanged. For the
 * others, guarded makes the closing line explicit where there is one, turns curves that leave the
 * guard into lines, and then clips against the four sides in turn. This runs once for the fill,
 * always closed, and once for the stroke, which stays open if it was.
 */
#include "guard_clip.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace raster {
namespace {

constexpr double flatness = 0.01;
// Bounds the recursion of flatten_outside: a piece still undecided after 48 halvings becomes a
// line.
constexpr int max_depth = 48;

// An edge starts where the one before it ended, or at the subpath's start. c1 and c2 count only
// for a cubic.
struct Edge {
    bool cubic = false;
    Point2d c1{}, c2{}, end{};
};

// When closed is set, the line back to start is implied and not among the edges until guarded adds
// it.
struct Subpath {
    Point2d start{};
    std::vector<Edge> edges;
    bool closed = false;
};

std::vector<Subpath> subpaths_of(const Path& path) {
    std::vector<Subpath> out;
    bool open = false;  // a subpath takes segments
    // p is taken by value because callers pass the start of the last element of out, which
    // push_back may move.
    const auto begin_at = [&](Point2d p) {
        out.push_back({p, {}, false});
        open = true;
    };
    for (const PathElement& e : path) {
        switch (e.verb) {
            case PathVerb::Move:
                begin_at(e.points[0]);
                break;
            case PathVerb::Line:
                if (!open) {
                    // after a close the next segment starts where that subpath did; without any
                    // point a line only moves there
                    if (out.empty() || !out.back().closed) {
                        begin_at(e.points[0]);
                        break;
                    }
                    begin_at(out.back().start);
                }
                out.back().edges.push_back({false, {}, {}, e.points[0]});
                break;
            case PathVerb::Cubic:
                if (!open) {
                    if (out.empty() || !out.back().closed) {
                        begin_at(e.points[2]);
                        break;
                    }
                    begin_at(out.back().start);
                }
                out.back().edges.push_back({true, e.points[0], e.points[1], e.points[2]});
                break;
            case PathVerb::Close:
                if (open) {
                    out.back().closed = true;
                    open = false;
                }
                break;
            case PathVerb::Quad:
                break;  // raised to cubics before
        }
    }
    return out;
}

// The border counts as inside, and so do points that clipping has put exactly on it.
bool inside(const GuardRect& g, Point2d p) {
    return p[0] >= g.x0 && p[0] <= g.x1 && p[1] >= g.y0 && p[1] <= g.y1;
}

// Whether all the points lie beyond one side of the guard: then the piece and its chord both
// stay on that side, away from everything inside.
bool beyond_one_side(const GuardRect& g, const std::array<Point2d, 4>& q) {
    bool left = true, right = true, above = true, below = true;
    for (const Point2d& p : q) {
        left = left && p[0] < g.x0;
        right = right && p[0] > g.x1;
        above = above && p[1] < g.y0;
        below = below && p[1] > g.y1;
    }
    return left || right || above || below;
}

// The cross product over the chord's length gives the distance to the line through a and b. A
// cubic that ends where it starts has no such line, so the distance to that point is used.
double distance_to_chord(Point2d p, Point2d a, Point2d b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len = std::hypot(dx, dy);
    if (len == 0) return std::hypot(p[0] - a[0], p[1] - a[1]);
    return std::abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / len;
}

Point2d mid(Point2d a, Point2d b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}; }

// Appends the piece q as edges, in order along the curve. Wholly inside it stays a cubic; beyond
// one side, nearly straight or at the depth limit it becomes its chord; otherwise it is halved and
// both halves are tried again.
void flatten_outside(const GuardRect& g, const std::array<Point2d, 4>& q, int depth,
                     std::vector<Edge>& out) {
    if (inside(g, q[0]) && inside(g, q[1]) && inside(g, q[2]) && inside(g, q[3])) {
        out.push_back({true, q[1], q[2], q[3]});
        return;
    }
    if (beyond_one_side(g, q) || depth >= max_depth ||
        (distance_to_chord(q[1], q[0], q[3]) <= flatness &&
         distance_to_chord(q[2], q[0], q[3]) <= flatness)) {
        out.push_back({false, {}, {}, q[3]});
        return;
    }
    // Halving by repeated midpoints: both halves share m, so they join without a gap.
    const Point2d ab = mid(q[0], q[1]), bc = mid(q[1], q[2]), cd = mid(q[2], q[3]);
    const Point2d abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
    flatten_outside(g, {q[0], ab, abc, m}, depth + 1, out);
    flatten_outside(g, {m, bcd, cd, q[3]}, depth + 1, out);
}

// One side of the guard: axis 0 or 1, keeping coordinates >= bound (keep_above) or <= bound.
struct Side {
    int axis;
    double bound;
    bool keep_above;
    bool holds(Point2d p) const { return keep_above ? p[axis] >= bound : p[axis] <= bound; }
    Point2d project(Point2d p) const {
        p[axis] = bound;
        return p;
    }
    // s and e must lie on different sides of the bound, which keeps the divisor from being zero.
    // Setting the coordinate to bound afterwards removes the rounding of t, so the point passes
    // holds.
    Point2d crossing(Point2d s, Point2d e) const {
        const double t = (bound - s[axis]) / (e[axis] - s[axis]);
        Point2d p{s[0] + t * (e[0] - s[0]), s[1] + t * (e[1] - s[1])};
        p[axis] = bound;
        return p;
    }
};

// Every curve left in `sub` lies inside the guard, so only lines meet the side.
Subpath clip_to_side(const Subpath& sub, const Side& side) {
    Subpath out{side.holds(sub.start) ? sub.start : side.project(sub.start), {}, sub.closed};
    // Follows the unclipped points, since the crossing must be found on the original line and not
    // on its projection.
    Point2d current = sub.start;
    const auto line = [&](Point2d p) { out.edges.push_back({false, {}, {}, p}); };
    for (const Edge& e : sub.edges) {
        if (e.cubic) {
            out.edges.push_back(e);
        } else {
            const bool from_in = side.holds(current), to_in = side.holds(e.end);
            // Keeping x >= 0, a line from (2, 0) to (-2, 4) becomes one to the crossing (0, 2) and
            // one along the edge to (0, 4). A line wholly outside becomes just its projection.
            if (from_in != to_in) line(side.crossing(current, e.end));
            line(to_in ? e.end : side.project(e.end));
        }
        current = e.end;
    }
    return out;
}

// Control points are tested too: a cubic stays within the hull of its four points, so the whole
// curve is then inside.
bool all_inside(const GuardRect& g, const Subpath& sub) {
    if (!inside(g, sub.start)) return false;
    for (const Edge& e : sub.edges)
        if (!inside(g, e.end) || (e.cubic && (!inside(g, e.c1) || !inside(g, e.c2)))) return false;
    return true;
}

Subpath guarded(const GuardRect& g, Subpath sub, bool close) {
    // The closing line must be a real edge before clipping. Left implied, it would join the
    // projected ends directly and miss its crossings with the guard.
    if (close && !sub.closed) {
        sub.closed = true;
        sub.edges.push_back({false, {}, {}, sub.start});
    } else if (sub.closed) {
        sub.edges.push_back({false, {}, {}, sub.start});
    }
    Subpath flat{sub.start, {}, sub.closed};
    Point2d current = sub.start;
    for (const Edge& e : sub.edges) {
        if (e.cubic)
            flatten_outside(g, {current, e.c1, e.c2, e.end}, 0, flat.edges);
        else
            flat.edges.push_back(e);
        current = e.end;
    }
    // Each side works on the result of the one before. Flattening has to come first, because
    // clip_to_side copies cubics unclipped.
    for (const Side& side : {Side{0, g.x0, true}, Side{0, g.x1, false}, Side{1, g.y0, true},
                             Side{1, g.y1, false}})
        flat = clip_to_side(flat, side);
    return flat;
}

void emit(const Subpath& sub, Path& out) {
    out.push_back({PathVerb::Move, {sub.start}});
    for (const Edge& e : sub.edges) {
        if (e.cubic)
            out.push_back({PathVerb::Cubic, {e.c1, e.c2, e.end}});
        else
            out.push_back({PathVerb::Line, {e.end}});
    }
    if (sub.closed) out.push_back({PathVerb::Close, {}});
}

}  // namespace

GuardedPaths guard_paths(const Path& path, const GuardRect& guard) {
    GuardedPaths out;
    for (const Subpath& sub : subpaths_of(path)) {
        if (all_inside(guard, sub)) {
            // Only the flag differs for the fill: the Close that emit writes draws the last line,
            // which stays inside because the guard is convex.
            Subpath filled = sub;
            emit(sub, out.stroke);
            filled.closed = true;
            emit(filled, out.fill);
            continue;
        }
        emit(guarded(guard, sub, true), out.fill);
        emit(guarded(guard, sub, false), out.stroke);
    }
    return out;
}

}  // namespace raster
