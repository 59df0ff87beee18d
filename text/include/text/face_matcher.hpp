#pragma once
// The face matcher: a family's faces ordered by closeness to a request, after the CSS font
// matching rules (width first, then style, italic and oblique standing in for each other, then
// weight, variable faces matching anywhere in their axis ranges), each with the synthesis
// that brings it nearer the request:
// - a variable face gets its "wdth", "wght", "ital" and "slnt" axes set to the request;
// - an italic request on a face that cannot lean gets a skew of -12 degrees (tops to the right);
// - a weight of 600 or more gets embolden on a face that is 500 or lighter.

#include <cstdint>
#include <optional>
#include <vector>

#include "text/font_collection.hpp"

namespace text {

// What a face query asks for.
struct QueryAttributes {
    float width = 1.0f;  // ratio, 0.5 to 2.0
    FaceStyle style = FaceStyle::upright;
    std::uint16_t weight = 400;  // 1 to 1000
    friend bool operator==(const QueryAttributes&, const QueryAttributes&) = default;
};

// From a run style's values: the width percent clamped to 50..200 as a ratio, style 1 italic
// and anything else upright, weight 0 read as 1 and capped at 1000.
QueryAttributes query_attributes(std::uint16_t weight, std::uint16_t width, std::uint8_t style);

inline constexpr std::int8_t synthetic_skew_degrees = -12;

struct Synthesis {
    static constexpr std::uint8_t set_width = 1 << 0;
    static constexpr std::uint8_t set_weight = 1 << 1;
    static constexpr std::uint8_t set_italic = 1 << 2;
    static constexpr std::uint8_t set_slant = 1 << 3;
    static constexpr std::uint8_t embolden = 1 << 4;

    float width = 0;   // "wdth", percent
    float weight = 0;  // "wght"
    float slant = 0;   // "slnt", degrees
    std::uint8_t flags = 0;
    std::int8_t skew = 0;  // whole degrees; negative leans the tops right
    friend bool operator==(const Synthesis&, const Synthesis&) = default;
};

struct FaceCandidate {
    FamilyId family = 0;
    std::uint32_t face = 0;  // index in the family's faces
    Synthesis synthesis;
};

// Appends every face of `family`, best match first.
void list_faces_by_closeness(const FontFamily& family, FamilyId id, const QueryAttributes& query,
                             std::vector<FaceCandidate>& out);

// The index of the best face of the family; nothing for a family without faces.
std::optional<std::uint32_t> best_face(const FontFamily& family, const QueryAttributes& query);

}  // namespace text
