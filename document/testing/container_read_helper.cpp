// Reads project files with a limit on its own address space, in a fresh process so that no
// memory freed by an earlier reader is left to reuse under the limit.
//
//     container_read_helper <headroom bytes> <file>...
//
// The limit is the address space in use at start plus the headroom. One line per file is
// printed: "read", or the display text of the reader's error.

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "document/container/container_read.hpp"

namespace {

std::uint64_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string_view text = argv[1];
    rlim_t headroom = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), headroom).ec != std::errc{})
        return 2;
    const rlim_t limit = address_space_in_use() + headroom;
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_AS, &rl) != 0) return 2;
    for (int i = 2; i < argc; ++i) {
        const auto read = document::container::read_container(argv[i]);
        std::printf("%s\n", read ? "read" : read.error().display().c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 3;
}
