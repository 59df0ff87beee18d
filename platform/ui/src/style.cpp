#include "platform/ui/style.hpp"

namespace platform::ui {

void TextStyle::refine(const TextStyleRefinement& r) {
    if (r.family) family = *r.family;
    if (r.size) size = *r.size;
    if (r.line_height) line_height = *r.line_height;
    if (r.weight) weight = *r.weight;
    if (r.color) color = *r.color;
    if (r.nowrap) nowrap = *r.nowrap;
    if (r.ellipsis) ellipsis = *r.ellipsis;
    if (r.align) align = *r.align;
}

}  // namespace platform::ui
