#pragma once
// The kinds of value an animation can hold, and how each lays out its numbers: the parts of a
// value in order, whether two keys of the kind can be interpolated, and whether the kind moves
// along curved paths when its animation is spatial.

#include <array>
#include <cstddef>
#include <vector>

#include "raster/frame_mask.hpp"

namespace compositor {

// One number.
struct ScalarKind {
    using Value = double;
    static constexpr std::size_t fixed_parts = 1;
    static constexpr bool scalar = true;
    static constexpr bool may_be_spatial = false;
    static std::size_t part_count(const Value&) { return 1; }
    template <class F>
    static void for_each_part(const Value& v, F&& f) {
        f(v);
    }
    static bool interpolable(const Value&, const Value&) { return true; }
};

// x, y.
struct PointKind {
    using Value = std::array<double, 2>;
    static constexpr std::size_t fixed_parts = 2;
    static constexpr bool scalar = false;
    static constexpr bool may_be_spatial = true;
    static std::size_t part_count(const Value&) { return 2; }
    template <class F>
    static void for_each_part(const Value& v, F&& f) {
        for (double x : v) f(x);
    }
    static bool interpolable(const Value&, const Value&) { return true; }
};

// r, g, b, a.
struct ColourKind {
    using Value = std::array<double, 4>;
    static constexpr std::size_t fixed_parts = 4;
    static constexpr bool scalar = false;
    static constexpr bool may_be_spatial = true;
    static std::size_t part_count(const Value&) { return 4; }
    template <class F>
    static void for_each_part(const Value& v, F&& f) {
        for (double x : v) f(x);
    }
    static bool interpolable(const Value&, const Value&) { return true; }
};

// The control points of a tone curve, x, y, x, y, ...; keys of different point counts hold.
struct CurvePointsKind {
    using Value = std::vector<std::array<double, 2>>;
    static constexpr std::size_t fixed_parts = 0;
    static constexpr bool scalar = false;
    static constexpr bool may_be_spatial = false;
    static std::size_t part_count(const Value& v) { return 2 * v.size(); }
    template <class F>
    static void for_each_part(const Value& v, F&& f) {
        for (const auto& p : v) {
            f(p[0]);
            f(p[1]);
        }
    }
    static bool interpolable(const Value& a, const Value& b) { return a.size() == b.size(); }
};

// A mask outline, six numbers per vertex (point, in tangent, out tangent) and a closed flag that
// is never interpolated: keys of different vertex counts or closed flags hold.
struct MaskPathKind {
    using Value = raster::MaskPath;
    static constexpr std::size_t fixed_parts = 0;
    static constexpr bool scalar = false;
    static constexpr bool may_be_spatial = false;
    static std::size_t part_count(const Value& v) { return 6 * v.vertices.size(); }
    template <class F>
    static void for_each_part(const Value& v, F&& f) {
        for (const auto& vertex : v.vertices)
            for (const auto* p : {&vertex.point, &vertex.in_tangent, &vertex.out_tangent}) {
                f((*p)[0]);
                f((*p)[1]);
            }
    }
    static bool interpolable(const Value& a, const Value& b) {
        return a.vertices.size() == b.vertices.size() && a.closed == b.closed;
    }
};

}  // namespace compositor
