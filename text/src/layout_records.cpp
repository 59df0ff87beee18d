#include "text/layout_records.hpp"

#include <algorithm>
#include <cmath>

namespace text {
namespace {

void limit(float& value, float low, float high, float otherwise) {
    value = std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

void sanitize_style(RunStyle& style) {
    std::erase_if(style.variations, [](const FontVariation& v) { return !std::isfinite(v.value); });
    limit(style.size, 0.1f, 10000, 12);
    limit(style.tracking, -10000, 10000, 0);
    limit(style.baseline_shift, -100000, 100000, 0);
    limit(style.horizontal_scale, 0.01f, 100, 1);
    limit(style.second_factor, 0.01f, 100, 1);
}

}  // namespace

TextParagraph sanitized_paragraph(TextParagraph p) {
    for (TabStop& stop : p.tab_stops) limit(stop.position, -100000, 100000, 0);
    if (p.line_spacing_mode == 0) {
        limit(p.line_spacing, 0, 100, 1.2f);
    } else {
        limit(p.line_spacing, 0, 100000, 12);
    }
    limit(p.hyphen_penalty, -10000, 10000, 50);
    for (float* length :
         {&p.left_indent, &p.right_indent, &p.first_line_indent, &p.space_before, &p.space_after})
        limit(*length, -100000, 100000, 0);
    limit(p.tab_interval, 1, 100000, 36);
    limit(p.word_spacing_min, 0, 100, 0.8f);
    limit(p.word_spacing_desired, 0, 100, 1.0f);
    limit(p.word_spacing_max, 0, 100, 1.33f);
    limit(p.letter_spacing_min, -10, 10, 0);
    limit(p.letter_spacing_max, -10, 10, 0);
    if (p.alignment > 6) p.alignment = 4;
    for (TextRun& run : p.runs) sanitize_style(run.style);
    return p;
}

}  // namespace text
