#pragma once
// Tab stops of a placed line: every TAB glyph gets the advance that brings the text after it
// to its stop (left, centre, right or aligned on a character), and stops with a leader
// character have the gap filled with repeated leader glyphs.

#include <span>
#include <string_view>
#include <vector>

#include "text/line_breaking.hpp"
#include "text/line_slice.hpp"
#include "text/text_line.hpp"

namespace text {

// At most this many leader glyphs fill one tab.
inline constexpr std::size_t most_leader_glyphs = 4096;

struct LeaderGap {
    const ShapedRun* run = nullptr;  // the tab glyph's
    float start = 0;                 // from the line's content start
    float end = 0;
    char32_t leader = 0;
};

struct ResolvedTabs {
    float total = 0;  // the line's advance
    std::vector<LeaderGap> leaders;
};

// Walks the slices in visual order and sets the advance of every TAB glyph.
ResolvedTabs resolve_tabs(std::span<LineSlice> slices, std::string_view text,
                          const SortedTabStops& stops);

// One run per gap whose leader has a glyph in the run's face at least 5 % of the size wide;
// `spans` give the runs' decoration values. Glyph y is the run's baseline offset.
std::vector<GlyphRun> fill_leaders(std::span<const LeaderGap> gaps, float x0,
                                   std::span<const TextRun> spans);

}  // namespace text
