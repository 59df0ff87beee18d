#include "base/panic.hpp"

#include <cstdio>
#include <cstdlib>

namespace base {

void panic(std::string_view message, std::source_location location) {
    std::fprintf(stderr, "panicked at %s:%u:%u: %.*s\n", location.file_name(),
                 static_cast<unsigned>(location.line()), static_cast<unsigned>(location.column()),
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace base
