#pragma once
// A vertical scroll bar for a scroll container: the thumb shows how much of the content the
// container shows and where, and dragging it, or pressing the track above or below it (a page
// at a time), scrolls the container. It draws nothing while everything fits.
//
// It fills its own box; place it beside the container or over its right edge, in a box the
// height of the container:
//   div().relative_position().child(div().id("list").overflow_y_scroll().track_scroll(h)...)
//        .child(div().absolute().top(px(0)).bottom(px(0)).right(px(0)).w(px(8)).child(scrollbar("bar",
//        h)))
// The id keys its drag between frames.

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/scroll.hpp"

namespace platform::kit {

ui::AnyElement scrollbar(ui::ElementId id, ui::ScrollHandle handle);

}  // namespace platform::kit
