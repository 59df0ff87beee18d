#pragma once
// Stopping the program on a programming error: a broken internal rule, never bad input.

#include <source_location>
#include <string_view>

namespace base {

// Prints "panicked at {file}:{line}:{col}: {message}" to standard error and aborts.
[[noreturn]] void panic(std::string_view message,
                        std::source_location location = std::source_location::current());

}  // namespace base
