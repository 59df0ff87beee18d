#pragma once
// Reading an effect's parameters through its catalogue row, by parameter name.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/param_def.hpp"

namespace document {

// The points of a curve's text "x,y;x,y;...": the pieces between semicolons, at most the first
// 32, each read as x before its first comma and y after it, both trimmed of white space and
// parsed as decimal numbers (a leading "+" allowed). Pieces without a comma or with a number
// that does not parse or is not finite are passed over; the others give (x, y) clamped to 0..1.
struct CurvePointText {
    static constexpr std::size_t max_pieces = 32;
    std::string_view rest;
    std::size_t pieces = 0;
    bool done = false;
};
// The next point of the text, or nothing once its pieces are used up.
std::optional<std::array<double, 2>> next_curve_point(CurvePointText& text);

// Effect::param_number_at for the row's definition named `name`; 0 when the row has none.
double param_number_by_name(std::span<const ParamDef> defs, const ParamMap& params,
                            std::string_view name, base::Time t);

// True as soon as one of the names that the row defines reads other than 0 at `t`; names the
// row does not define are passed over.
bool any_param_nonzero(std::span<const ParamDef> defs, const ParamMap& params,
                       std::initializer_list<std::string_view> names, base::Time t);

}  // namespace document
