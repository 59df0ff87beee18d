#pragma once
// The records a caller of text layout fills and every stage of layout reads: the paragraph
// with its style spans and tab stops, the area text flows into, the frames built from it, the
// position where a flow starts and ends, and the settings passed through to hyphenation.
// Lengths are in layout units (the unit of the font sizes and the area), y growing downwards.
// Layout works on sanitised copies (sanitized_paragraph): the caller's records never change.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "text/hyphenation_exceptions.hpp"
#include "text/path.hpp"
#include "text/path_flattening.hpp"
#include "text/run_style.hpp"

namespace text {

// Tab stop kinds from 0x110000 on; a kind below it is a character the text after the tab is
// aligned on (its first occurrence).
inline constexpr std::uint32_t tab_left = 0x110000;
inline constexpr std::uint32_t tab_centre = 0x110001;
inline constexpr std::uint32_t tab_right = 0x110002;
inline constexpr std::uint32_t no_leader = 0xFFFFFFFF;

struct TabStop {
    std::uint32_t kind = tab_left;
    float position = 0;                // from the line's start after the indents
    std::uint32_t leader = no_leader;  // the character that fills the space before the text
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// Enlarged first letters.
struct LargeInitial {
    std::uint8_t lines = 0;       // lines they span
    std::uint8_t characters = 0;  // how many
    friend bool operator==(const LargeInitial&, const LargeInitial&) = default;
};

inline constexpr std::uint8_t direction_automatic = 0;
inline constexpr std::uint8_t direction_left_to_right = 1;
inline constexpr std::uint8_t direction_right_to_left = 2;

// One paragraph. The defaults are those the text layer writes (text_layer_input.hpp). Comments
// give the ranges the sanitised copy holds, and the value that replaces one that is not finite.
struct TextParagraph {
    std::string text;                // UTF-8
    std::vector<TabStop> tab_stops;  // positions [-100000, 100000], else 0
    // 0: line_spacing is a multiple of the line's font size, [0, 100], else 1.2; any other
    // value: a fixed distance, [0, 100000], else 12.
    std::uint32_t line_spacing_mode = 0;
    float line_spacing = 1.2f;
    std::uint8_t keep_all_lines = 0;         // in one frame
    std::uint8_t keep_with_next = 0;         // first lines of the next paragraph kept with it
    std::uint8_t min_lines_after_break = 1;  // of a frame break inside the paragraph
    std::uint8_t min_lines_before_break = 1;
    float hyphen_penalty = 50;            // [-10000, 10000], else 50
    std::uint8_t hyphenate_min_word = 5;  // characters
    std::uint8_t hyphenate_min_before = 2;
    std::uint8_t hyphenate_min_after = 2;
    std::uint8_t max_hyphen_lines = 3;  // consecutive; 0 for no limit
    std::uint8_t hyphenate = 1;
    std::uint8_t hyphenate_capitalised = 1;
    float left_indent = 0;  // these five [-100000, 100000], else 0
    float right_indent = 0;
    float first_line_indent = 0;
    float space_before = 0;
    float space_after = 0;
    float tab_interval = 36;            // [1, 100000], else 36
    float word_spacing_min = 0.8f;      // these three fractions of the normal space,
    float word_spacing_desired = 1.0f;  // [0, 100], else 0.8, 1.0 and 1.33
    float word_spacing_max = 1.33f;
    float letter_spacing_min = 0;  // [-10, 10], else 0
    float letter_spacing_max = 0;
    std::optional<LargeInitial> large_initial;
    std::uint8_t first_fit = 0;      // 1: first-fit breaking even without tabs
    std::uint8_t baseline_grid = 0;  // 1: baselines snap to the frame's grid
    std::uint8_t direction = direction_automatic;
    // 0 to 2: justified, the last line and lines ending at a line feed left, centred or
    // right; 3: every line justified; 4 left, 5 centred, 6 right. Sanitised: above 6 is 4.
    std::uint8_t alignment = 4;
    // Style spans in text order. Sanitised: variations that are not finite removed; size
    // [0.1, 10000], else 12; tracking [-10000, 10000], else 0; baseline shift [-100000,
    // 100000], else 0; horizontal scale and second factor [0.01, 100], else 1.
    std::vector<TextRun> runs;

    friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

// A copy with every number in its range.
TextParagraph sanitized_paragraph(TextParagraph paragraph);

// Two corners, in any order.
struct AreaRectangle {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    friend bool operator==(const AreaRectangle&, const AreaRectangle&) = default;
};

struct BaselineGrid {
    float offset = 0;
    float increment = 0;
    friend bool operator==(const BaselineGrid&, const BaselineGrid&) = default;
};

inline constexpr std::uint8_t align_top = 0;
inline constexpr std::uint8_t align_centre = 1;
inline constexpr std::uint8_t align_bottom = 2;
inline constexpr std::uint8_t align_justify = 3;  // free space spread between the lines

// The area of one layout call.
struct TextArea {
    std::variant<AreaRectangle, Path> shape;
    std::vector<Path> exclusions;  // shapes text flows around
    std::optional<BaselineGrid> baseline_grid;
    float column_gap = 0;       // [0, 1e8]; NaN leaves the area without frames
    float inset = 0;            // from every side of the bounding box; like column_gap
    std::uint16_t columns = 1;  // 0 counts as 1
    std::uint8_t grow = 0;      // 1: a rectangle's bottom is unbounded
    std::uint8_t vertical_alignment = align_top;
    friend bool operator==(const TextArea&, const TextArea&) = default;
};

// One column of an area, built for one layout call.
struct TextFrame {
    std::vector<std::vector<LineSegment>> exclusions;  // one polygon per exclusion shape
    std::optional<std::vector<LineSegment>> outline;   // none for a rectangle
    std::uint64_t area_index = 0;
    std::uint64_t column_index = 0;
    std::optional<BaselineGrid> baseline_grid;
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;  // infinite for a growing rectangle
};

// Where a flow starts or ends.
struct TextPosition {
    std::uint32_t continuing = 0;  // 1: a line has been placed in the current frame
    float last_baseline = 0;       // that line's baseline
    std::uint64_t frame = 0;       // index into the frames
    float pending_space = 0;       // after the previous paragraph, still to add
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// What layout passes through to hyphenation.
struct LayoutSettings {
    // Break positions of words by language; never null.
    const HyphenationExceptions* exceptions = &hyphenation_exceptions();
    std::string default_language = "en";
};

}  // namespace text
