/*
 * Ends the process after reporting a message and its source location, through the installed hook
 * or else on stderr.
 */
#include "base/panic.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace base {
namespace {

std::atomic<PanicHook> g_hook{nullptr};

}  // namespace

// Storing a null hook brings back the stderr report.
void set_panic_hook(PanicHook hook) {
    g_hook.store(hook, std::memory_order_release);
}

void panic(std::string_view message, std::source_location location) {
    if (const PanicHook hook = g_hook.load(std::memory_order_acquire)) {
        hook(message, location);
        // Reached when the hook returns, so panic does not return either way.
        std::abort();
    }
    // The view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "panicked at %s:%u:%u: %.*s\n", location.file_name(),
                 static_cast<unsigned>(location.line()), static_cast<unsigned>(location.column()),
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace base
