#pragma once
// Line breaking: where the lines of a paragraph end, chosen over its line items (boxes of
// text, tabs, glues between words and penalties where a line may end) either by total fit,
// which minimises the demerits of all lines in three passes of growing tolerance, or by first
// fit, which fills each line in turn and places text at tab stops. Each line's width comes
// from its slot (line_slots.hpp), so lines of one paragraph may differ in width.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "text/layout_records.hpp"
#include "text/line_slots.hpp"
#include "text/shaped_run.hpp"

namespace text {

inline constexpr std::uint8_t item_box = 0;
inline constexpr std::uint8_t item_tab = 1;
inline constexpr std::uint8_t item_glue = 2;
inline constexpr std::uint8_t item_penalty = 3;

// A penalty of at least this forbids a break; one of at most its negation forces one.
inline constexpr float forbidden_break = 10000;
// A stretch of at least this counts as infinite.
inline constexpr float fill_stretch = 1'000'000;

struct LineItem {
    std::uint64_t start = 0;  // byte offsets in the paragraph text
    std::uint64_t end = 0;
    float width = 0;  // for a penalty, added to the line that ends there (a hyphen)
    std::uint8_t kind = item_box;
    std::uint8_t flagged = 0;  // a penalty that ends a line in a hyphen or after a dash
    float stretch = 0;         // glues
    float shrink = 0;
    float value = 0;  // penalties: the cost of breaking there
    friend bool operator==(const LineItem&, const LineItem&) = default;
};

struct LineRange {
    std::uint64_t start = 0;  // of the line's first item
    std::uint64_t end = 0;    // where its text ends, trailing glues and penalties left out
    std::uint64_t next = 0;   // the next line's first item; for the last, its break's end
    float ratio = 0;  // stretch when positive, shrink when negative, at least -1; 0 for no glue
    std::uint8_t hyphenated = 0;  // ends at a flagged penalty with a width: draw a hyphen
    std::uint8_t forced = 0;      // ends at a forced break
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// What line breaking reads of the paragraph being laid out.
struct LineContext {
    float left_indent = 0;
    float right_indent = 0;
    float first_line_indent = 0;               // on line 0
    std::size_t initial_lines = 0;             // lines beside a large initial
    float initial_width = 0;                   // the room it takes from them
    const TextParagraph* paragraph = nullptr;  // tab stops, tab interval, max_hyphen_lines
    bool first_fit = false;                    // the paragraph asks for it or holds a tab
    std::string_view text;
    std::span<const float> prefix;  // pen position before each byte, and after the last
};

// The width of line n: its slot's (1,000,000 without one) less the indents and the large
// initial, at least 1.
float available_width(const LineContext& context, SlotContext& slots, std::size_t n);

// Whether a paragraph is broken first-fit: it asks for it, or its text from `offset` (the end
// of a large initial) holds a tab.
bool needs_first_fit(const TextParagraph& paragraph, std::size_t offset);

// Total fit over passes of tolerance 100 without hyphenation, 200 with it and a final pass
// that accepts any line; first fit at once when the context says so, and (without tab stops)
// when every pass fails.
std::vector<LineRange> break_lines(std::span<const LineItem> items, const LineContext& context,
                                   SlotContext& slots);

inline constexpr std::size_t total_fit_passes = 3;

// One pass of total fit, 0 to 2: the (breaking item, ratio) of each line of the break sequence
// with the least demerits, or nothing when the pass finds none.
std::optional<std::vector<std::pair<std::size_t, float>>> break_lines_total_fit(
    std::span<const LineItem> items, const LineContext& context, SlotContext& slots,
    std::size_t pass);

struct SortedTabStops {
    std::vector<TabStop> stops;  // by position
    float interval = 36;         // of the default stops
};

SortedTabStops sorted_tab_stops(const TextParagraph& paragraph);

struct TabTarget {
    std::uint32_t kind = tab_left;
    float position = 0;
    friend bool operator==(const TabTarget&, const TabTarget&) = default;
};

// The first stop more than 0.01 beyond x, else the next multiple of the interval past both x
// and the last stop.
TabTarget next_tab_stop(const SortedTabStops& stops, float x);

// Where in the box [start, end) the character's first occurrence begins, as a distance from
// the box's start; nothing when it does not occur or the box is not on character boundaries.
std::optional<float> find_decimal_offset(std::span<const float> prefix, std::string_view text,
                                         std::size_t start, std::size_t end, char32_t character);

using TabStopFinder = std::function<TabTarget(float x)>;
using DecimalFinder =
    std::function<std::optional<float>(std::size_t start, std::size_t end, char32_t character)>;

// Each line filled as far as it goes; a line that cannot hold its first item keeps it. Gives
// (breaking item, ratio) per line.
std::vector<std::pair<std::size_t, float>> break_lines_first_fit(std::span<const LineItem> items,
                                                                 const LineContext& context,
                                                                 SlotContext& slots,
                                                                 const TabStopFinder& tab_stop,
                                                                 const DecimalFinder& decimal);

std::vector<LineRange> line_ranges(std::span<const LineItem> items,
                                   std::span<const std::pair<std::size_t, float>> breaks);

// The glyphs of the run within [start, end), shaped again when the cut lies where the shaper
// marked a glyph unsafe to break.
std::vector<ShapedGlyph> slice_shaped_run(std::string_view text, const ShapedRun& run,
                                          std::size_t start, std::size_t end);

}  // namespace text
