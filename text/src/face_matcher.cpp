/*
 * Ranks the faces of one family against a wanted width, style and weight, and works out what must
 * be synthesised where a face falls short. ordered_faces builds a sort key from the closeness
 * helpers; list_faces_by_closeness returns the whole order with a Synthesis per face, while
 * best_face takes only its head. query_attributes turns a span's raw numbers into a query and
 * bounds them first, since the helpers compare without range checks. Nothing is kept between
 * calls.
 */
#include "text/face_matcher.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace text {
namespace {

struct Range {
    float low;
    float high;
};

// A face without the axis becomes a range whose ends are equal, so static and variable faces go
// through one comparison.
Range weight_range(const FamilyFace& face) {
    if (face.axes.weight) return {face.axes.weight->min, face.axes.weight->max};
    return {float(face.attributes.weight), float(face.attributes.weight)};
}

// The axis counts in percent and the attributes in ratios: an axis from 75 to 100 becomes 0.75 to
// 1.0.
Range width_range(const FamilyFace& face) {
    if (face.axes.width) return {face.axes.width->min / 100.0f, face.axes.width->max / 100.0f};
    return {face.attributes.width, face.attributes.width};
}

bool can_italic(const FamilyFace& face) {
    return face.axes.italic && face.axes.italic->max >= 1.0f;
}

// Negative values of the slant axis lean to the right, so an axis that never goes below zero
// cannot stand in for an italic.
bool can_slant(const FamilyFace& face) {
    return face.axes.slant && face.axes.slant->min < 0.0f;
}

// (group, distance): the group orders the directions in which the rules look, the distance
// orders the faces within one direction. A range holding the wanted value is (0, 0).
using Closeness = std::pair<int, float>;

// With 1.0 wanted, a face at 0.75 gets (1, 0.25) and one at 1.125 gets (2, 0.125): the narrower
// face wins although it is farther away.
Closeness width_closeness(Range range, float wanted) {
    if (range.low <= wanted && wanted <= range.high) return {0, 0.0f};
    const bool narrower = range.high < wanted;
    const float distance = narrower ? wanted - range.high : range.low - wanted;
    // Up to normal width narrower faces come first; above it, wider ones.
    const bool preferred = wanted <= 1.0f ? narrower : !narrower;
    return {preferred ? 1 : 2, distance};
}

// Lower is better. When the wanted style is not upright, an upright face with a usable italic axis
// ranks level with a true italic, and one with a usable slant axis level with an oblique.
int style_rank(const FamilyFace& face, FaceStyle wanted) {
    const FaceStyle style = face.attributes.style;
    if (wanted == FaceStyle::upright) {
        return style == FaceStyle::upright ? 0 : style == FaceStyle::oblique ? 1 : 2;
    }
    if (style == FaceStyle::italic || (style == FaceStyle::upright && can_italic(face))) return 0;
    if (style == FaceStyle::oblique || (style == FaceStyle::upright && can_slant(face))) return 1;
    return 2;
}

Closeness weight_closeness(Range range, float wanted) {
    if (range.low <= wanted && wanted <= range.high) return {0, 0.0f};
    const bool heavier = range.low > wanted;
    const float nearest = heavier ? range.low : range.high;
    const float distance = heavier ? nearest - wanted : wanted - nearest;
    // With 400 wanted, a 500 face gets (1, 100), a 300 face (2, 100) and a 700 face (3, 300), so
    // they rank in that order.
    if (wanted >= 400 && wanted <= 500) {
        // Heavier up to 500, then lighter, then heavier beyond 500.
        if (heavier) return {nearest <= 500 ? 1 : 3, distance};
        return {2, distance};
    }
    if (wanted < 400) return {heavier ? 2 : 1, distance};
    return {heavier ? 1 : 2, distance};
}

Synthesis synthesis_for(const FamilyFace& face, const QueryAttributes& query) {
    Synthesis s;
    if (face.axes.width) {
        s.flags |= Synthesis::set_width;
        // Back to the axis's percent; rounding removes the float error left by the earlier
        // division.
        s.width = std::round(query.width * 100.0f);
    }
    if (face.axes.weight) {
        s.flags |= Synthesis::set_weight;
        s.weight = query.weight;
    }
    if (query.style == FaceStyle::italic && face.attributes.style == FaceStyle::upright) {
        if (can_italic(face)) {
            s.flags |= Synthesis::set_italic;
        } else if (can_slant(face)) {
            s.flags |= Synthesis::set_slant;
            s.slant = synthetic_skew_degrees;
        } else {
            // With neither axis available, the lean has to come from skewing the outlines.
            s.skew = synthetic_skew_degrees;
        }
    }
    // A static 400 face asked for 700 is emboldened. A variable face reaching past 500 is not, as
    // its weight axis already does the work.
    if (query.weight >= 600 && weight_range(face).high <= 500) s.flags |= Synthesis::embolden;
    return s;
}

std::vector<std::uint32_t> ordered_faces(const FontFamily& family, const QueryAttributes& query) {
    using Key = std::tuple<Closeness, int, Closeness>;
    std::vector<std::pair<Key, std::uint32_t>> ranked;
    for (std::uint32_t i = 0; i < family.faces.size(); ++i) {
        const FamilyFace& face = family.faces[i];
        ranked.push_back(
            {{width_closeness(width_range(face), query.width), style_rank(face, query.style),
              weight_closeness(weight_range(face), query.weight)},
             i});
    }
    // Tuples compare left to right, so width outweighs style and style outweighs weight. The
    // stable sort leaves equal faces in registration order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> order;
    for (const auto& entry : ranked) order.push_back(entry.second);
    return order;
}

}  // namespace

// Weight 0 becomes 1 and anything above 1000 becomes 1000; a width of 50 to 200 percent becomes
// 0.5 to 2.0. A style other than 1 counts as upright.
QueryAttributes query_attributes(std::uint16_t weight, std::uint16_t width, std::uint8_t style) {
    return {std::clamp<std::uint16_t>(width, 50, 200) / 100.0f,
            style == 1 ? FaceStyle::italic : FaceStyle::upright,
            weight == 0 ? std::uint16_t{1} : std::min<std::uint16_t>(weight, 1000)};
}

void list_faces_by_closeness(const FontFamily& family, FamilyId id, const QueryAttributes& query,
                             std::vector<FaceCandidate>& out) {
    for (std::uint32_t i : ordered_faces(family, query))
        out.push_back({id, i, synthesis_for(family.faces[i], query)});
}

std::optional<std::uint32_t> best_face(const FontFamily& family, const QueryAttributes& query) {
    const auto order = ordered_faces(family, query);
    if (order.empty()) return std::nullopt;
    return order.front();
}

}  // namespace text
