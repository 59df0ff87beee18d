#pragma once
// The application global holding the first window, which the shell's prompts and the quit path
// address.

#include "platform/ui/window_options.hpp"

namespace shell {

struct MainWindow {
    platform::ui::AnyWindowHandle handle;
};

}  // namespace shell
