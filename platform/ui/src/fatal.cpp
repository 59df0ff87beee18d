#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/panic.hpp"
#include "main_thread.hpp"
#include "platform/ui/detail/app_core.hpp"

namespace platform::ui::detail {

namespace {
std::atomic<std::thread::id> g_main_thread{};
}

void fatal(std::string_view message, std::string_view subject) {
    std::string text = "lumora ui: ";
    text.append(message).append(subject);
    base::panic(text);
}

void set_main_thread() {
    g_main_thread.store(std::this_thread::get_id());
}

void assert_main_thread() {
    assert(g_main_thread.load() == std::thread::id() ||
           g_main_thread.load() == std::this_thread::get_id());
}

}  // namespace platform::ui::detail
