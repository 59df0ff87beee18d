/*
 * Evaluates a parameter that is either constant or driven by keyframes, and inserts keys into it.
 * Param::value_at finds the two keys around a time, turns the time into a fraction of the span
 * between them, bends that fraction with bezier_fraction when asked, and blends the two values.
 * The search relies on ascending key times, an order that Param::set_key preserves.
 */
#include "document/param.hpp"

#include <algorithm>
#include <cmath>

namespace document {

namespace {

// The position of the last key at or before t (0 when t is before every key), by the halving
// search over `size` keys.
std::size_t key_base(const std::vector<Keyframe>& keys, base::Time t) {
    // With keys at 0, 1, 2, 3 and 4 and t = 3.5, size goes 5, 3, 2, 1 while base goes 0, 2, 3, 3.
    std::size_t base = 0;
    std::size_t size = keys.size();
    while (size > 1) {
        const std::size_t half = size / 2;
        const std::size_t mid = base + half;
        if (!(t < keys[mid].time)) base = mid;
        size -= half;
    }
    return base;
}

Value interpolate(const Value& a, const Value& b, double u) {
    if (const auto* x = std::get_if<double>(&a)) {
        if (const auto* y = std::get_if<double>(&b)) return *x + u * (*y - *x);
    } else if (const auto* p = std::get_if<Point>(&a)) {
        if (const auto* q = std::get_if<Point>(&b))
            return Point{p->x + u * (q->x - p->x), p->y + u * (q->y - p->y)};
    } else if (const auto* c = std::get_if<Rgba>(&a)) {
        if (const auto* d = std::get_if<Rgba>(&b)) {
            const auto f = static_cast<float>(u);
            const auto mix = [f](float c0, float c1) { return f * (c1 - c0) + c0; };
            return Rgba{mix(c->r, d->r), mix(c->g, d->g), mix(c->b, d->b), mix(c->a, d->a)};
        }
    }
    // Booleans, strings and pairs of different types cannot be blended, so the earlier value holds
    // until the next key.
    return a;
}

}  // namespace

double bezier_fraction(const Ease& out, const Ease& in, double u) {
    // The clamps keep x1 and x2 within 0 to 1, so x(s) never falls and the halving below can go by
    // its comparisons. Influences of 0.25 with speeds of 1 give the points (0.25, 0.25) and (0.75,
    // 0.75), a straight line.
    const double x1 = std::clamp(out.influence, 0.0, 1.0);
    const double y1 = out.speed * x1;
    const double x2 = 1 - std::clamp(in.influence, 0.0, 1.0);
    const double y2 = 1 - in.speed * (1 - x2);
    // p1 B1(s) + p2 B2(s) + B3(s) with B1 = 3(1-s)^2 s, B2 = 3(1-s)s^2, B3 = s^3, evaluated in
    // this order: near flat stretches of x(s) the order decides where the search stops.
    const auto curve = [](double s, double p1, double p2) {
        const double r = 1 - s;
        const double b1 = 3 * (r * r) * s;
        const double b2 = 3 * r * (s * s);
        const double b3 = s * s * s;
        return p1 * b1 + p2 * b2 + b3;
    };
    // The first guess is u itself; later ones halve the interval, and the count ends the loop if
    // the tolerance is not met.
    double s = u;
    double lo = 0;
    double hi = 1;
    for (int evaluations = 0; evaluations < 48; ++evaluations) {
        const double x = curve(s, x1, x2);
        if (std::abs(x - u) < 1e-9) break;
        if (x < u)
            lo = s;
        else
            hi = s;
        s = (lo + hi) * 0.5;
    }
    return curve(s, y1, y2);
}

Value Param::value_at(base::Time t) const {
    if (keys.empty()) return value;
    if (!(keys.front().time < t)) return keys.front().value;
    if (!(t < keys.back().time)) return keys.back().value;
    // The returns above leave t strictly between the first and last key, so with sorted keys base
    // + 1 exists.
    const std::size_t base = key_base(keys, t);
    const Keyframe& k0 = keys[base];
    const Keyframe& k1 = keys[base + 1];
    const double span = (k1.time - k0.time).seconds();
    if (span <= 0) return k1.value;
    // The earlier key decides how the whole segment runs; the later one adds only its value and
    // ease_in.
    if (k0.interpolation == Interpolation::Hold) return k0.value;
    double u = (t - k0.time).seconds() / span;
    if (k0.interpolation == Interpolation::Bezier) u = bezier_fraction(k0.ease_out, k1.ease_in, u);
    return interpolate(k0.value, k1.value, u);
}

double Param::number_at(base::Time t) const {
    const Value v = value_at(t);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return 0.0;
}

void Param::set_key(Keyframe key) {
    if (keys.empty()) {
        keys.push_back(std::move(key));
        return;
    }
    const std::size_t base = key_base(keys, key.time);
    if (keys[base].time == key.time) {
        keys[base] = std::move(key);
        return;
    }
    // key_base also gives 0 when the new key precedes all others, hence the comparison: with keys
    // at 1 and 3, time 2 goes in at index 1 and time 0 at index 0.
    const std::size_t at = keys[base].time < key.time ? base + 1 : base;
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), std::move(key));
}

}  // namespace document
