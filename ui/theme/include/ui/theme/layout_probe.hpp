#pragma once
// An element that paints nothing and covers its parent: after each layout it hands its bounds to
// `on_layout`, which stores what it needs and asks the window for another frame when that
// changed.

#include <functional>

#include "platform/ui/element.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace ui {

using LayoutProbeCallback =
    std::function<void(platform::ui::Bounds, platform::ui::Window&, platform::ui::App&)>;

platform::ui::AnyElement layout_probe(LayoutProbeCallback on_layout);

}  // namespace ui
