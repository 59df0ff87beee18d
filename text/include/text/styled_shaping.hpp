#pragma once
// The shaping of one itemised run with its style: the effective size and baseline offset
// (superscript, subscript, synthetic small capitals), the features, a variation instance when
// the style names axis settings, tracking, and optical kerning when the style asks for it.

#include <cstdint>
#include <string_view>

#include "text/cluster_face.hpp"
#include "text/run_style.hpp"
#include "text/shaped_run.hpp"
#include "text/text_context.hpp"

namespace text {

// A run of clusters that share style span, face, script, level and small-capitals treatment.
struct FontRun {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t span = 0;
    SharedFontFace face;
    std::uint32_t script = 0;  // ISO 15924
    std::uint8_t level = 0;
    bool synthetic_small_caps = false;  // small capitals asked for that the face lacks
};

// Shapes text[run.start, run.end) in the run's face. Variation instances come from the
// context's cache, keyed by the face id mixed with every setting.
ShapedRun shape_styled_run(TextContext& context, std::string_view text, const FontRun& run,
                           const RunStyle& style, SmallCapsProbes& probes);

}  // namespace text
