/*
 * Builds styled text by appending slices: a run stores only its end as a byte offset, so
 * neighbours of equal style merge by moving that end.
 */
#include "text/run_style.hpp"

#include <utility>

namespace text {

void push_run_text(std::string& text, std::vector<TextRun>& runs, std::string_view slice,
                   RunStyle style) {
    text.append(slice);
    const std::uint64_t end = text.size();
    if (!runs.empty() && runs.back().style == style) {
        runs.back().end = end;
    } else {
        runs.push_back({std::move(style), end});
    }
}

const RunStyle& default_run_style() {
    static const RunStyle style;
    return style;
}

}  // namespace text
