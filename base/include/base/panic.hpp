#pragma once
// Stopping the program on a programming error: a broken internal rule, never bad input.

#include <source_location>
#include <string_view>

namespace base {

// Runs the panic hook when one is set, else prints "panicked at {file}:{line}:{col}: {message}"
// to standard error; then aborts.
[[noreturn]] void panic(std::string_view message,
                        std::source_location location = std::source_location::current());

// What a panic runs in place of the message: the program's crash report. It must not throw; it
// may run on any thread, and with memory exhausted.
using PanicHook = void (*)(std::string_view message, const std::source_location& location) noexcept;

// Sets the one hook slot (null clears it). Any thread.
void set_panic_hook(PanicHook hook);

}  // namespace base
