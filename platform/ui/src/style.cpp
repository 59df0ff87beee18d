/*
 * Overlays the set fields of a refinement on a text style, turning relative lengths into plain
 * numbers.
 */
#include "platform/ui/style.hpp"

namespace platform::ui {

namespace {

float resolve_text_length(Length l, float reference, float rem_size, float otherwise) {
    switch (l.kind) {
        case Length::Kind::Px: return l.value;
        case Length::Kind::Rems: return l.value * rem_size;
        case Length::Kind::Percent: return l.value * reference;
        case Length::Kind::Auto: break;
    }
    return otherwise;
}

}  // namespace

void TextStyle::refine(const TextStyleRefinement& r, float rem_size) {
    if (r.family) family = *r.family;
    // Percent is of the current size: 0.5 of 16 gives 8, while Auto keeps 16.
    if (r.size) size = resolve_text_length(*r.size, size, rem_size, size);
    // Must follow the size step, as Percent here refers to the refined size.
    if (r.line_height) line_height = resolve_text_length(*r.line_height, size, rem_size, line_height);
    if (r.weight) weight = *r.weight;
    if (r.color) color = *r.color;
    if (r.nowrap) nowrap = *r.nowrap;
    if (r.ellipsis) ellipsis = *r.ellipsis;
    if (r.align) align = *r.align;
}

}  // namespace platform::ui
