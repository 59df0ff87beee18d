#pragma once
// Paragraph itemisation: a paragraph of styled text becomes shaped runs. Every byte gets its
// bidirectional level, the text is cut into grapheme clusters, each cluster gets a face (the
// span's own or a fallback face), consecutive clusters of one span, face, script, level and
// small-capitals treatment form one run, and each run is shaped with its style. The result
// also holds the running advances of the text.

#include <cstdint>
#include <string>
#include <vector>

#include "text/layout_records.hpp"
#include "text/shaped_run.hpp"
#include "text/text_context.hpp"

namespace text {

struct ItemizedParagraph {
    std::string text;
    std::vector<TextRun> spans;   // from collect_spans
    std::vector<ShapedRun> runs;  // in text order
    std::vector<float> prefix;    // text length + 1: the advance of every glyph before byte i
    std::uint8_t base_level = 0;  // of the first bidirectional paragraph
};

// The paragraph's spans, each ending on a character boundary past the one before (others are
// dropped), the last reaching the text's end; the default style alone when none is left.
std::vector<TextRun> collect_spans(const TextParagraph& paragraph);

// Never fails: characters no face can draw get no glyphs (unless no run at all has a face,
// when the first span's face shapes the whole text). The context is used exclusively.
ItemizedParagraph itemize_runs(const TextParagraph& paragraph, TextContext& context);

}  // namespace text
