#pragma once
// The main thread is the one that made the application.

namespace platform::ui::detail {
void set_main_thread();
}
