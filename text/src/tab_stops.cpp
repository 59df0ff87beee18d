/*
 * Gives every tab in a line its width and then fills the gaps that ask for leaders. resolve_tabs
 * walks the glyphs in order with a running pen position, writes each tab's advance back into the
 * slices and records leader gaps relative to the line's start. fill_leaders later turns those gaps
 * into glyph runs, shifted by x0.
 */
#include "text/tab_stops.hpp"

#include <hb.h>

#include <cmath>

#include "base/utf8.hpp"

namespace text {
namespace {

// Zero stands for a place outside the text and for bytes that do not decode.
char32_t character_at(std::string_view text, std::uint64_t at) {
    if (at >= text.size()) return 0;
    std::size_t pos = at;
    const auto c = base::decode_utf8(text, pos);
    return c ? *c : 0;
}

struct GlyphAt {
    std::size_t slice = 0;
    std::size_t glyph = 0;
};

// Steps through the glyphs of the slices in order.
bool step(std::span<LineSlice> slices, GlyphAt& at) {
    // Moves on before looking, so the glyph at the starting position is not visited; slices
    // without glyphs are skipped.
    if (at.slice >= slices.size()) return false;
    if (++at.glyph < slices[at.slice].glyphs.size()) return true;
    at.glyph = 0;
    while (++at.slice < slices.size()) {
        if (!slices[at.slice].glyphs.empty()) return true;
    }
    return false;
}

// The advance of the text after the tab at `at`, up to the next tab or the line's end, or up
// to the stop's character for a stop aligned on one.
float tabbed_width(std::span<LineSlice> slices, std::string_view text, GlyphAt at,
                   std::uint32_t kind) {
    float width = 0;
    while (step(slices, at)) {
        const ShapedGlyph& g = slices[at.slice].glyphs[at.glyph];
        const char32_t c = character_at(text, g.cluster);
        // Stopping at the next tab keeps its still unresolved advance out of the sum. A kind below
        // tab_left is itself the character to align on: with '.', "12.5" measures only "12".
        if (c == U'\t' || (kind < tab_left && c == kind)) break;
        width += g.advance;
    }
    return width;
}

}  // namespace

ResolvedTabs resolve_tabs(std::span<LineSlice> slices, std::string_view text,
                          const SortedTabStops& stops) {
    ResolvedTabs out;
    float p = 0;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        for (std::size_t j = 0; j < slices[i].glyphs.size(); ++j) {
            ShapedGlyph& g = slices[i].glyphs[j];
            if (character_at(text, g.cluster) != U'\t') {
                p += g.advance;
                continue;
            }
            const TabStop* stop = nullptr;
            for (const TabStop& s : stops.stops) {
                // Takes the first stop beyond the pen, which relies on ascending positions. The
                // tolerance keeps rounding from choosing a stop already reached.
                if (s.position > p + 0.01f) {
                    stop = &s;
                    break;
                }
            }
            TabStop chosen;
            if (stop) {
                chosen = *stop;
            } else {
                // Past the last stop, tabs go to multiples of the interval, which must be above
                // zero: with 36 and the pen at 80, the next is 108.
                const float last = stops.stops.empty() ? 0 : stops.stops.back().position;
                chosen.position =
                    stops.interval * (std::floor(std::max(last, p) / stops.interval) + 1);
            }
            float target = chosen.position;
            if (chosen.kind != tab_left) {
                const float w = tabbed_width(slices, text, {i, j}, chosen.kind);
                // For a stop at 100 and text 30 wide, the text starts at 85 when centred and at 70
                // otherwise.
                target -= chosen.kind == tab_centre ? w / 2 : w;
            }
            // Text too wide for the room before its stop starts at the pen instead of moving back
            // over earlier glyphs.
            g.advance = std::max(target - p, 0.0f);
            if (chosen.leader != no_leader)
                out.leaders.push_back({slices[i].run, p, p + g.advance, chosen.leader});
            p += g.advance;
        }
    }
    out.total = p;
    return out;
}

std::vector<GlyphRun> fill_leaders(std::span<const LeaderGap> gaps, float x0,
                                   std::span<const TextRun> spans) {
    std::vector<GlyphRun> runs;
    for (const LeaderGap& gap : gaps) {
        const ShapedRun& run = *gap.run;
        if (!run.face) continue;
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(run.face->font.get(), gap.leader, &glyph)) continue;
        const float a = float(hb_font_get_glyph_h_advance(run.face->font.get(), glyph)) *
                        run.size / run.face->units_per_em * run.horizontal_scale;
        // Very narrow leaders would need a great many glyphs; the negated test also drops NaN.
        if (!(a >= 0.05f * run.size)) continue;
        GlyphRun leaders;
        leaders.face = run.face;
        leaders.span = run.span;
        leaders.size = run.size;
        leaders.horizontal_scale = run.horizontal_scale;
        leaders.decoration_value =
            run.span < spans.size() ? spans[run.span].style.decoration_value : 0;
        // Leaves half an advance free at both ends: a gap from 0 to 50 with advance 10 gets glyphs
        // at 5, 15, 25 and 35.
        const float last = x0 + gap.end - a / 2;
        for (float x = x0 + gap.start + a / 2;
             x + a <= last && leaders.glyphs.size() < most_leader_glyphs; x += a)
            leaders.glyphs.push_back({run.start, glyph, x, run.baseline_offset, a});
        runs.push_back(std::move(leaders));
    }
    return runs;
}

}  // namespace text
