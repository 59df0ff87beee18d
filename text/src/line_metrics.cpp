/*
 * Measures the height of a line and sets up a large initial that spans several lines. measure_line
 * takes the greatest ascent and descent of the shaped runs a line touches, and derives the line
 * height separately from the span sizes and the spacing mode. set_up_large_initial works out the
 * size of the opening characters and itemizes the paragraph again with it, so items and lines must
 * be built from the itemized paragraph after that call.
 */
#include "text/line_metrics.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_boundaries.hpp"
#include "text/face_selection.hpp"

namespace text {
namespace {

void raise(float& value, float candidate) {
    if (!std::isnan(candidate)) value = std::max(value, candidate);
}

// The largest size of the spans over [s, r), else the last span's; at least 1.
float span_size(const ItemizedParagraph& itemized, std::size_t s, std::size_t r) {
    // Spans store just their ends, so each starts where the previous one stopped.
    float size = 0;
    std::uint64_t previous = 0;
    for (const TextRun& span : itemized.spans) {
        if (previous < r && s < span.end) size = std::max(size, span.style.size);
        previous = span.end;
    }
    if (!(size > 0)) size = itemized.spans.empty() ? 0 : itemized.spans.back().style.size;
    return std::max(size, 1.0f);
}

const RunStyle& first_style(const TextParagraph& paragraph, std::uint64_t after) {
    for (const TextRun& run : paragraph.runs) {
        if (run.end > after) return run.style;
    }
    return paragraph.runs.empty() ? default_run_style() : paragraph.runs.back().style;
}

}  // namespace

LineMetrics measure_line(const TextParagraph& paragraph, const ItemizedParagraph& itemized,
                         std::size_t s, std::size_t e) {
    // An empty line is widened to one byte so that it still takes its metrics from the run at s.
    const std::size_t r = std::max(e, s + 1);
    LineMetrics m;
    for (const ShapedRun& run : itemized.runs) {
        if (!(run.start < r && s < run.end)) continue;
        const auto& blank = run.span < itemized.spans.size()
                                ? itemized.spans[run.span].style.blank_advance
                                : std::nullopt;
        if (blank) {
            // A blank advance takes up height above the baseline and adds no descent.
            const float height =
                std::isfinite(blank->height) ? std::clamp(blank->height, 0.0f, 100000.0f) : 0.0f;
            raise(m.ascent, height - run.baseline_offset);
            continue;
        }
        const float scale = run.size / run.face->units_per_em;
        // A positive baseline_offset lowers the run. With an ascent of 8, a descent of 2 and an
        // offset of -3, the candidates are 11 and -1.
        raise(m.ascent, run.face->ascent * scale - run.baseline_offset);
        raise(m.descent, run.baseline_offset + run.face->descent * scale);
    }
    // No run gave a height, as on an empty line after the last line break, so the first run stands
    // in.
    if (m.ascent == 0 && m.descent == 0 && !itemized.runs.empty()) {
        const ShapedRun& first = itemized.runs.front();
        const float scale = first.size / first.face->units_per_em;
        m.ascent = first.face->ascent * scale;
        m.descent = first.face->descent * scale;
    }
    const float size = span_size(itemized, s, r);
    // Mode 0 multiplies: size 12 at spacing 1.2 gives 14.4. Other modes take the spacing as the
    // height itself.
    m.line_height = paragraph.line_spacing_mode == 0
                        ? size * std::min(std::max(paragraph.line_spacing, 0.5f), 10.0f)
                        : std::max(paragraph.line_spacing, 0.1f);
    if (!(m.ascent + m.descent > 0)) {
        m.ascent = 0.8f * size;
        m.descent = 0.2f * size;
    }
    return m;
}

InitialSetup set_up_large_initial(const TextParagraph& paragraph, ItemizedParagraph& itemized,
                                  TextContext& context, float default_line_height) {
    if (!paragraph.large_initial) return {};
    const std::size_t lines = paragraph.large_initial->lines;
    const std::size_t characters = paragraph.large_initial->characters;
    const std::string_view text = itemized.text;
    if (lines < 2 || characters < 1 || text.empty()) return {};
    // Counting in graphemes keeps a letter together with its combining marks. Each early return
    // leaves `itemized` unchanged.
    const std::vector<std::size_t> boundaries = base::grapheme_boundaries(text);
    if (boundaries.size() <= characters) return {};
    const std::size_t o = boundaries[characters];
    if (o >= text.size()) return {};

    const RunStyle& style = first_style(paragraph, 0);
    const SharedFontFace face = select_face(context, style);
    if (!face) return {};
    const float cap = face->cap_height / face->units_per_em * style.size;
    if (!(cap > 0)) return {};
    // Lets the capital reach from the top of the first line's capitals to the baseline of the last
    // line it spans. With cap height 7, 3 lines and line height 12 the target is 31, so a size of
    // 10 grows to about 44.3.
    const float target = cap + float(lines - 1) * default_line_height;
    const float size = std::min(style.size * target / cap, 10000.0f);
    if (!std::isfinite(size)) return {};

    TextParagraph enlarged = paragraph;
    enlarged.text.clear();
    enlarged.runs.clear();
    RunStyle initial_style = style;
    initial_style.size = size;
    push_run_text(enlarged.text, enlarged.runs, text.substr(0, o), std::move(initial_style));
    std::uint64_t previous = 0;
    for (const TextRun& span : itemized.spans) {
        const std::uint64_t from = std::max<std::uint64_t>(previous, o);
        if (span.end > from)
            push_run_text(enlarged.text, enlarged.runs, text.substr(from, span.end - from),
                          span.style);
        previous = span.end;
    }
    // `text` views the string replaced here, so it must not be read from this point on. `style`
    // refers to the paragraph or the default and doesn't depend on it.
    itemized = itemize_runs(enlarged, context);
    const std::size_t end = std::min(o, itemized.text.size());
    const float width = itemized.prefix[end] - itemized.prefix[0];
    const float gap = 0.15f * first_style(paragraph, o).size;
    return {o, lines, width + gap, size};
}

}  // namespace text
