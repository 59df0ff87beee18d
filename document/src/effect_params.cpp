/*
 * Reads stored effect parameters as usable values: numbers held within their limits, and curves as
 * points sorted by x. Missing or malformed input leads to a default, which for a curve is the
 * straight line from (0,0) to (1,1), so Effect's readers report no errors. The helpers by name at
 * the end go through Effect::param_number_at, so they see the same clamped values.
 */
#include "document/effect_params.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/utf8.hpp"

namespace document {
namespace {

using CurvePoint = std::array<double, 2>;

const std::vector<CurvePoint>& identity_curve() {
    static const std::vector<CurvePoint> identity{{0, 0}, {1, 1}};
    return identity;
}

// A decimal number with an optional sign and exponent, surrounded by nothing.
std::optional<double> parse_decimal(std::string_view text) {
    // std::from_chars accepts a minus but no plus, so a leading plus is dropped. "+-5" keeps its
    // plus and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double unit(double v) {
    return std::min(1.0, std::max(0.0, v));
}

// The point of one "x,y" piece, or nothing.
std::optional<CurvePoint> curve_point(std::string_view piece) {
    const std::size_t comma = piece.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = parse_decimal(base::trim_white_space(piece.substr(0, comma)));
    const auto y = parse_decimal(base::trim_white_space(piece.substr(comma + 1)));
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
    return CurvePoint{unit(*x), unit(*y)};
}

}  // namespace

// Skips malformed pieces: "0,0;bad;1,1" gives (0,0), then (1,1), then nothing. Skipped pieces
// count towards max_pieces too, which bounds the work on long text.
std::optional<CurvePoint> next_curve_point(CurvePointText& text) {
    while (!text.done && text.pieces < CurvePointText::max_pieces) {
        ++text.pieces;
        const std::size_t semicolon = text.rest.find(';');
        const std::string_view piece = text.rest.substr(0, semicolon);
        if (semicolon == std::string_view::npos)
            text.done = true;
        else
            text.rest.remove_prefix(semicolon + 1);
        if (auto point = curve_point(piece)) return point;
    }
    return std::nullopt;
}

ParamMap Effect::from_def(std::span<const ParamDef> defs) {
    ParamMap params;
    for (const ParamDef& def : defs)
        params.emplace(std::string(def.name), Param::number(def.default_value));
    return params;
}

double Effect::param_number_at(const ParamMap& params, const ParamDef& def, base::Time t) {
    const auto found = params.find(std::string(def.name));
    const double candidate = found == params.end() ? def.default_value : found->second.number_at(t);
    // Must come before the clamp, which would turn a NaN into def.min and an infinity into a limit
    // instead of the default.
    if (!std::isfinite(candidate)) return def.default_value;
    return std::min(def.max, std::max(def.min, candidate));
}

std::vector<CurvePoint> Effect::param_values_at(const ParamMap& params, std::string_view name) {
    const auto found = params.find(std::string(name));
    if (found == params.end()) return identity_curve();
    const auto* text = std::get_if<std::string>(&found->second.value);
    if (!text) return identity_curve();

    std::vector<CurvePoint> points;
    CurvePointText pieces{*text};
    while (auto point = next_curve_point(pieces)) points.push_back(*point);
    // Stable, so of points with the same x the one written first stays first and survives the step
    // below: of "0.5,0.2;0.5,0.9" only (0.5, 0.2) is kept.
    std::stable_sort(points.begin(), points.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a[0] < b[0]; });
    std::vector<CurvePoint> kept;
    for (const CurvePoint& p : points)
        if (kept.empty() || !(std::abs(p[0] - kept.back()[0]) < 1e-6)) kept.push_back(p);
    if (kept.size() < 2) return identity_curve();
    return kept;
}

// A name absent from `defs` gives 0, even if `params` holds a value for it.
double param_number_by_name(std::span<const ParamDef> defs, const ParamMap& params,
                            std::string_view name, base::Time t) {
    for (const ParamDef& def : defs)
        if (def.name == name) return Effect::param_number_at(params, def, t);
    return 0.0;
}

// Defaults count: a parameter missing from `params` is still nonzero if its default is. Names
// without a definition are passed over.
bool any_param_nonzero(std::span<const ParamDef> defs, const ParamMap& params,
                       std::initializer_list<std::string_view> names, base::Time t) {
    for (const std::string_view name : names)
        for (const ParamDef& def : defs)
            if (def.name == name && Effect::param_number_at(params, def, t) != 0) return true;
    return false;
}

}  // namespace document
