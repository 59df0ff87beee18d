#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/ui/detail/app_core.hpp"
#include "main_thread.hpp"

namespace platform::ui::detail {

namespace {
std::atomic<std::thread::id> g_main_thread{};
}

void fatal(std::string_view message, std::string_view subject) {
    std::fprintf(stderr, "lumora ui: %.*s%.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(subject.size()), subject.data());
    std::fflush(stderr);
    std::abort();
}

void set_main_thread() { g_main_thread.store(std::this_thread::get_id()); }

void assert_main_thread() {
    assert(g_main_thread.load() == std::thread::id() ||
           g_main_thread.load() == std::this_thread::get_id());
}

}  // namespace platform::ui::detail
