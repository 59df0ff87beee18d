/*
 * Places the glyphs of one chosen line and derives its character boxes and decorations.
 * paragraph_placement gathers what the lines of a paragraph share, and place_line then runs for a
 * line: it cuts slices from the shaped runs, scales the spaces, puts the slices in visual order,
 * spreads letters, resolves tabs and aligns the result. A pen then moves from left to right over
 * the slices. Vertical positions stay relative to the baseline until the end, when the slot's
 * baseline is added, and the large initial comes after that because it has a baseline of its own.
 */
#include "text/line_placement.hpp"

#include <unicode/ubidi.h>

#include <algorithm>

#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"
#include "text/tab_stops.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

enum class Placement { left, centre, right };

// A justified line takes its spacing from the ratio of its range and starts at the left; for the
// others the ratio is ignored and the placement decides where spare width goes.
struct Alignment {
    bool justified = false;
    Placement placement = Placement::left;
};

// Codes 0 to 2 justify lines that end at an ordinary break and differ in how they place forced
// ones. Code 3 justifies forced lines as well. Codes without a case fall back to the left.
Alignment line_alignment(std::uint8_t code, const LineRange& range) {
    switch (code) {
        case 0:
        case 1:
        case 2:
            if (!range.forced) return {true, Placement::left};
            return {false, code == 0   ? Placement::left
                           : code == 1 ? Placement::centre
                                       : Placement::right};
        case 3:
            return {true, Placement::left};
        case 5:
            return {false, Placement::centre};
        case 6:
            return {false, Placement::right};
        default:
            return {false, Placement::left};
    }
}

// Offsets past the end are expected here: the hyphen of a hyphenated line carries the cluster
// range.end, which can equal the text size. Bytes that don't decode give 0 too.
char32_t character_at(std::string_view text, std::uint64_t at) {
    if (at >= text.size()) return 0;
    std::size_t pos = at;
    const auto c = base::decode_utf8(text, pos);
    return c ? *c : 0;
}

std::uint32_t decoration_of(const ItemizedParagraph& itemized, std::uint64_t span) {
    return span < itemized.spans.size() ? itemized.spans[span].style.decoration_value : 0;
}

// The glyphs of every run in the line, in logical order, with the hyphen of a hyphenated line.
std::vector<LineSlice> line_slices(const ItemizedParagraph& itemized, const LineRange& range) {
    std::vector<LineSlice> slices;
    const std::string_view text = itemized.text;
    for (const ShapedRun& run : itemized.runs) {
        if (!(run.start < std::max(range.start, range.end) && range.start < run.end)) continue;
        LineSlice slice{&run, slice_shaped_run(text, run, range.start, range.end),
                        std::max(run.start, range.start), std::min(run.end, range.end), run.level};
        // The upper bound is inclusive and the lower one strict, so at a border between two runs
        // the hyphen goes to the run that ends there, in whose face the word was set.
        if (range.hyphenated && run.start < range.end && range.end <= run.end && run.face) {
            const std::string_view hyphen = run.face->maps(U'\u2010') ? "\u2010" : "-";
            std::vector<ShapedGlyph> glyphs =
                shape_run(hyphen, 0, hyphen.size(), *run.face, run.settings, run.level);
            // The cluster range.end lies outside the line's text. By it place_line knows not to
            // scale the hyphen as a space.
            for (ShapedGlyph& g : glyphs) g.cluster = range.end;
            // Glyphs stand in visual order, so in a right-to-left run the end of the line is at
            // the front of the list.
            slice.glyphs.insert(run.level % 2 ? slice.glyphs.begin() : slice.glyphs.end(),
                                glyphs.begin(), glyphs.end());
        }
        // Dropping empty slices is what lets spread_letters read the last glyph of the last slice.
        if (!slice.glyphs.empty()) slices.push_back(std::move(slice));
    }
    return slices;
}

// Shares the room among the gaps between clusters, up to a limit set by the largest size. With
// room 6 and 4 clusters each gap gets 2; with size 10 and a maximum of 0.1 it gets 1, and half the
// room stays unused.
void spread_letters(std::vector<LineSlice>& slices, float room, float largest_size,
                    float letter_spacing_max) {
    std::size_t clusters = 0;
    for (const LineSlice& slice : slices) {
        for (std::size_t j = 0; j < slice.glyphs.size(); ++j) {
            if (j == 0 || slice.glyphs[j].cluster != slice.glyphs[j - 1].cluster) ++clusters;
        }
    }
    if (clusters < 2) return;
    const float s = std::min(room / float(clusters - 1), largest_size * letter_spacing_max);
    for (LineSlice& slice : slices) {
        for (std::size_t j = 0; j < slice.glyphs.size(); ++j) {
            // Only the last glyph of a cluster is widened, so that marks stay on their base.
            const bool last = j + 1 == slice.glyphs.size() ||
                              slice.glyphs[j + 1].cluster != slice.glyphs[j].cluster;
            if (last) slice.glyphs[j].advance += s;
        }
    }
    // Nothing follows the last glyph in visual order, so its share is taken back.
    slices.back().glyphs.back().advance -= s;
}

// The boxes of one slice's glyphs, which stand at glyphs[first..) of the run.
void slice_boxes(const ParagraphPlacement& p, const LineSlice& slice, const LineRange& range,
                 const GlyphRun& run, std::vector<CharBox>& boxes,
                 std::vector<std::uint64_t>& clusters) {
    // The caller passes this buffer in so that its memory is reused from slice to slice. Sorting
    // lets the next cluster be found by binary search in either direction of text.
    clusters.clear();
    for (const ShapedGlyph& g : slice.glyphs) clusters.push_back(g.cluster);
    std::sort(clusters.begin(), clusters.end());
    const std::uint64_t limit = std::max(slice.clip_end, range.end);
    const bool rtl = slice.level % 2 != 0;
    for (std::size_t j = 0; j < run.glyphs.size();) {
        const std::uint64_t c = run.glyphs[j].cluster;
        float left = run.glyphs[j].x, right = run.glyphs[j].x + run.glyphs[j].advance;
        for (++j; j < run.glyphs.size() && run.glyphs[j].cluster == c; ++j) {
            left = std::min(left, run.glyphs[j].x);
            right = std::max(right, run.glyphs[j].x + run.glyphs[j].advance);
        }
        // Leaves out the added hyphen, which stands for no text and so has no box.
        if (c >= limit && c != slice.clip_start) continue;
        const std::uint64_t end_of_text = std::max<std::uint64_t>(c, slice.clip_end);
        const auto larger = std::upper_bound(clusters.begin(), clusters.end(), c);
        // t is where the text of this cluster ends: at the next larger cluster in the slice, or
        // else at the end of the slice.
        const std::uint64_t t =
            larger != clusters.end() && *larger < end_of_text ? *larger : end_of_text;
        // A ligature is shared out evenly among its graphemes. If "ffi" covers [4, 7) and is 9
        // wide, the boundaries 5 and 6 lie inside, count is 3, and the boxes [4, 5), [5, 6) and
        // [6, 7) are 3 wide each.
        const auto from = std::upper_bound(p.graphemes.begin(), p.graphemes.end(), c);
        const auto to = std::lower_bound(from, p.graphemes.end(), t);
        const std::size_t count = std::size_t(to - from) + 1;
        const float share = (right - left) / float(count);
        const std::size_t first_box = boxes.size();
        std::uint64_t start = c;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t end = k + 1 < count ? from[std::ptrdiff_t(k)] : t;
            const float a = rtl ? right - float(k + 1) * share : left + float(k) * share;
            boxes.push_back({start, end, a, a + share, std::uint8_t(rtl)});
            start = end;
        }
        // In right-to-left text the first character has the rightmost box; reversing keeps the
        // boxes of a line ordered from left to right.
        if (rtl) std::reverse(boxes.begin() + std::ptrdiff_t(first_box), boxes.end());
    }
}

// Fonts measure these positions upwards and y grows downwards, hence the subtraction. With 1000
// units per em, size 10, thickness 50 and position -100, t is 0.5 and y is 0.25 + 1 = 1.25 below
// the baseline.
void decorate(const ItemizedParagraph& itemized, const ShapedRun& run, float x_start, float x_end,
              std::vector<TextDecoration>& decorations) {
    if (run.span >= itemized.spans.size() || !run.face) return;
    const RunStyle& style = itemized.spans[run.span].style;
    const float scale = run.size / run.face->units_per_em;
    if (style.underline) {
        const float t = scale * run.face->underline_thickness;
        decorations.push_back({x_start, x_end,
                               t / 2 - scale * run.face->underline_position + run.baseline_offset,
                               t, style.decoration_value, decoration_underline});
    }
    if (style.strikethrough) {
        const float t = scale * run.face->strikeout_thickness;
        decorations.push_back({x_start, x_end,
                               t / 2 - scale * run.face->strikeout_position + run.baseline_offset,
                               t, style.decoration_value, decoration_strikethrough});
    }
}

// Works with final vertical positions, so place_line must call it after adding the slot's baseline
// to the other glyphs. The initial starts at the left indent without the first-line indent, and
// each of its runs gets a single box.
void place_initial(const ParagraphPlacement& p, const LineSlot& slot, TextLine& line) {
    const ItemizedParagraph& itemized = *p.itemized;
    std::vector<GlyphRun> runs;
    std::vector<CharBox> boxes;
    float pen = slot.left + p.paragraph->left_indent;
    for (const ShapedRun& run : itemized.runs) {
        if (run.start >= p.initial.length) continue;
        GlyphRun glyphs;
        glyphs.face = run.face;
        glyphs.span = run.span;
        glyphs.size = run.size;
        glyphs.horizontal_scale = run.horizontal_scale;
        glyphs.decoration_value = decoration_of(itemized, run.span);
        glyphs.right_to_left = run.level % 2;
        const float before = pen;
        for (const ShapedGlyph& g : slice_shaped_run(itemized.text, run, 0, p.initial.length)) {
            glyphs.glyphs.push_back({g.cluster, g.glyph, pen + g.x_offset,
                                     p.initial_baseline + g.y_offset + run.baseline_offset,
                                     g.advance});
            pen += g.advance;
        }
        runs.push_back(std::move(glyphs));
        boxes.push_back({run.start, std::min<std::uint64_t>(run.end, p.initial.length), before, pen,
                         std::uint8_t(run.level % 2)});
    }
    // The initial comes first in the text, so its runs and boxes go before those of the line.
    line.glyph_runs.insert(line.glyph_runs.begin(), std::make_move_iterator(runs.begin()),
                           std::make_move_iterator(runs.end()));
    line.boxes.insert(line.boxes.begin(), boxes.begin(), boxes.end());
}

}  // namespace

// Tells which spaces justification may widen or narrow. The no-break space 0xA0 is among them,
// although it can't end a line's text; the figure space and the narrow no-break space keep a fixed
// width.
bool is_space_character(char32_t c) {
    if (c == 0x20) return true;
    if (c <= 0x85 || c == 0x2007 || c == 0x2028 || c == 0x2029 || c == 0x202F) return false;
    return base::is_white_space(c);
}

// Entry v is the logical index of the slice at place v from the left: levels 0, 1, 1, 0 give 0, 2,
// 1, 3. Just whole slices are moved, since the glyphs within each are already in visual order.
std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels) {
    std::vector<std::size_t> order(levels.size());
    if (levels.empty()) return order;
    std::vector<UBiDiLevel> bidi(levels.begin(), levels.end());
    std::vector<std::int32_t> map(levels.size());
    ubidi_reorderVisual(bidi.data(), std::int32_t(bidi.size()), map.data());
    for (std::size_t v = 0; v < map.size(); ++v) order[v] = std::size_t(map[v]);
    return order;
}

// Keeps pointers to `paragraph` and `itemized`, so both must outlive the result and stay in place.
// The grapheme boundaries must be ascending for the binary searches in slice_boxes.
ParagraphPlacement paragraph_placement(std::uint64_t paragraph_index,
                                       const TextParagraph& paragraph,
                                       const ItemizedParagraph& itemized, InitialSetup initial) {
    ParagraphPlacement p;
    p.paragraph_index = paragraph_index;
    p.paragraph = &paragraph;
    p.itemized = &itemized;
    p.initial = initial;
    p.graphemes = base::grapheme_boundaries(itemized.text);
    p.stops = sorted_tab_stops(paragraph);
    for (const TextRun& span : itemized.spans) p.largest_size = std::max(p.largest_size, span.style.size);
    return p;
}

TextLine place_line(const ParagraphPlacement& p, std::size_t i, const LineRange& range,
                    const LineSlot& slot, const TextFrame& frame, const LineMetrics& metrics) {
    const TextParagraph& paragraph = *p.paragraph;
    const ItemizedParagraph& itemized = *p.itemized;
    const std::string_view text = itemized.text;
    const float indent = (i == 0 ? paragraph.first_line_indent : 0) + paragraph.left_indent +
                         (i < p.initial.lines ? p.initial.indent : 0);
    const float w = std::max(slot.right - slot.left - indent - paragraph.right_indent, 1.0f);
    const Alignment alignment = line_alignment(paragraph.alignment, range);
    const float ratio = alignment.justified ? range.ratio : 0;

    std::vector<LineSlice> logical = line_slices(itemized, range);
    const float d = std::max(paragraph.word_spacing_desired, 0.01f);
    // Mirrors the glue made for the line items. With desired spacing 1 and maximum 1.5, ratio 0.5
    // gives a factor of 1.25; with minimum 0.8, ratio -1 gives 0.8.
    const float g = ratio >= 0 ? paragraph.word_spacing_max - d : d - paragraph.word_spacing_min;
    const float factor = d + ratio * std::max(g, 0.0f);
    float natural = 0;
    for (LineSlice& slice : logical) {
        for (ShapedGlyph& glyph : slice.glyphs) {
            if (glyph.cluster < range.end && is_space_character(character_at(text, glyph.cluster)))
                glyph.advance *= factor;
            natural += glyph.advance;
        }
    }
    std::vector<std::uint8_t> levels;
    levels.reserve(logical.size());
    for (const LineSlice& slice : logical) levels.push_back(slice.level);
    // From here on the slices run from left to right, which the pen and the tabs depend on.
    // `logical` has been moved from.
    std::vector<LineSlice> slices;
    slices.reserve(logical.size());
    for (const std::size_t index : visual_order(levels)) slices.push_back(std::move(logical[index]));

    // Letters are spread just when the scaled spaces still leave a justified line short. The
    // margin of 0.01 ignores rounding.
    if (alignment.justified && paragraph.letter_spacing_max > 0 && w - 0.01f > natural &&
        !slices.empty())
        spread_letters(slices, w - natural, p.largest_size, paragraph.letter_spacing_max);
    // Tabs follow the spacing steps because where a tab falls depends on the final widths before
    // it.
    const ResolvedTabs tabs = resolve_tabs(slices, text, p.stops);
    float offset = 0;
    if (alignment.placement == Placement::centre) offset = (w - tabs.total) / 2;
    if (alignment.placement == Placement::right) offset = w - tabs.total;
    const float x0 = slot.left + indent + offset;

    TextLine line;
    line.paragraph = p.paragraph_index;
    line.start = range.start;
    line.end = range.end;
    line.next = range.next;
    line.area = frame.area_index;
    line.column = frame.column_index;
    line.left = slot.left;
    line.width = slot.right - slot.left;
    line.baseline = slot.baseline;
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    line.ratio = ratio;
    line.hyphenated = range.hyphenated;
    line.right_to_left = itemized.base_level % 2;

    float pen = x0;
    std::vector<std::uint64_t> clusters;
    line.glyph_runs.reserve(slices.size() + tabs.leaders.size());
    for (const LineSlice& slice : slices) {
        const ShapedRun& run = *slice.run;
        GlyphRun glyphs;
        glyphs.face = run.face;
        glyphs.span = run.span;
        glyphs.size = run.size;
        glyphs.horizontal_scale = run.horizontal_scale;
        glyphs.decoration_value = decoration_of(itemized, run.span);
        glyphs.right_to_left = slice.level % 2;
        glyphs.glyphs.reserve(slice.glyphs.size());
        const float start = pen;
        for (const ShapedGlyph& sg : slice.glyphs) {
            // Tabs and line ends draw nothing, whatever glyph the face has for them.
            const char32_t c = character_at(text, sg.cluster);
            // An invisible character keeps its advance, so a tab still takes up its resolved
            // width.
            const bool invisible = c == U'\t' || is_invisible_control(c);
            glyphs.glyphs.push_back({sg.cluster, invisible ? blank_glyph_id : sg.glyph,
                                     pen + sg.x_offset, run.baseline_offset + sg.y_offset,
                                     sg.advance});
            pen += sg.advance;
        }
        slice_boxes(p, slice, range, glyphs, line.boxes, clusters);
        decorate(itemized, run, start, pen, line.decorations);
        line.glyph_runs.push_back(std::move(glyphs));
    }
    for (GlyphRun& leaders : fill_leaders(tabs.leaders, x0, itemized.spans))
        line.glyph_runs.push_back(std::move(leaders));
    // A line without glyphs still gets one box, with no width and no text, so that there is a
    // position for it.
    if (slices.empty()) {
        float x = slot.left + indent;
        if (alignment.placement == Placement::centre) x += w / 2;
        if (alignment.placement == Placement::right || itemized.base_level % 2) x += w;
        line.boxes.push_back({range.start, range.start, x, x, std::uint8_t(itemized.base_level % 2)});
    }
    // The leaders are already in the list, so they are moved down together with the text.
    for (GlyphRun& run : line.glyph_runs) {
        for (PositionedGlyph& glyph : run.glyphs) glyph.y += slot.baseline;
    }
    for (TextDecoration& decoration : line.decorations) decoration.y += slot.baseline;
    if (i == 0 && p.initial.length > 0) place_initial(p, slot, line);
    return line;
}

}  // namespace text
