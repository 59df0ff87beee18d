#pragma once
// Animated parameters: a constant value plus keyframes, and their value at a time.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/time.hpp"
#include "document/rgba.hpp"

namespace document {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// The kinds in declaration order: Bool, Number, Point, Color, Text.
using Value = std::variant<bool, double, Point, Rgba, std::string>;

enum class Interpolation : uint8_t { Hold, Linear, Bezier };

struct Ease {
    // The share of the segment over which the easing acts, used clamped to 0..1.
    double influence = 0.3333333333333333;
    // The slope at the key relative to the segment's average slope.
    double speed = 1.0;

    friend bool operator==(const Ease&, const Ease&) = default;
};

struct Keyframe {
    base::Time time;
    Value value;
    // How the value travels from this key to the next.
    Interpolation interpolation = Interpolation::Linear;
    Ease ease_in;
    Ease ease_out;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

struct Param {
    Value value;
    // Meant to be in ascending time order; the project check makes it so.
    std::vector<Keyframe> keys;

    static Param number(double v) { return Param{Value(v), {}}; }
    static Param point(double x, double y) { return Param{Value(Point{x, y}), {}}; }

    // The constant without keys; before the first key its value, after the last key its
    // value; between two keys held, linear or Bezier-eased (numbers, points and colours
    // interpolate; booleans, texts and mixed kinds step at the next key).
    Value value_at(base::Time t) const;
    // value_at as a number: a Bool is 1 or 0, a Point, Color or Text 0.
    double number_at(base::Time t) const;
    // Inserts in time order; a key at the same time is replaced whole.
    void set_key(Keyframe key);

    friend bool operator==(const Param&, const Param&) = default;
};

// The eased fraction of a Bezier segment at the linear fraction u, between a key leaving with
// `out` and the next key arriving with `in`.
double bezier_fraction(const Ease& out, const Ease& in, double u);

}  // namespace document
