#pragma once
// Line metrics: how far the text of a stretch of a paragraph reaches above and below its
// baseline and how far apart baselines stand, with the paragraph's line spacing; and the large
// initial, the first letters of a paragraph set large enough to span several lines.

#include <cstddef>

#include "text/itemization.hpp"
#include "text/layout_records.hpp"
#include "text/line_slots.hpp"
#include "text/text_context.hpp"

namespace text {

// The metrics of bytes [s, e) (an empty range looks at what stands at s). Line spacing mode 0
// multiplies the largest size of the spans there, limited to [0.5, 10]; every other mode is a
// fixed distance of at least 0.1.
LineMetrics measure_line(const TextParagraph& paragraph, const ItemizedParagraph& itemized,
                         std::size_t s, std::size_t e);

// A large initial that could be built; all zero when there is none.
struct InitialSetup {
    std::size_t length = 0;  // bytes of the initial; line breaking starts there
    std::size_t lines = 0;   // lines beside it
    float indent = 0;        // its width and the gap after it
    float size = 0;          // its size
};

// Sets up the paragraph's large initial: when it can be built, `itemized` is replaced by the
// itemisation of the text with the initial's letters at the size that makes their capitals
// reach from the top of line 0's capitals to the baseline of the initial's last line.
InitialSetup set_up_large_initial(const TextParagraph& paragraph, ItemizedParagraph& itemized,
                                  TextContext& context, float default_line_height);

}  // namespace text
