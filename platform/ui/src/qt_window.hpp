#pragma once
// The desktop window on Qt: a QRasterWindow whose paint event draws the last presented scene.

#include <memory>

#include "platform/ui/platform_window.hpp"

namespace platform::ui {

std::unique_ptr<PlatformWindow> open_qt_window(const PlatformWindowOptions& options);

}  // namespace platform::ui
