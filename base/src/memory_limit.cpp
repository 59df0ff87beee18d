/*
 * Finds the tightest memory bound on the process: the smallest of physical memory, the soft limits
 * on address space and data, and the control group's limit. Sources that are unset or cannot be
 * read are skipped, and nullopt means that none gave a number.
 */
#include "base/memory_limit.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string>

namespace base {

std::optional<std::uint64_t> machine_memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGE_SIZE);
    // sysconf reports failure as -1, which the unsigned casts below would turn into a huge size.
    if (pages <= 0 || page <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

namespace {

// memory.max of the process's control group (cgroup v2), when it sets one.
std::optional<std::uint64_t> control_group_memory() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        // The cgroup v2 entry starts with "0::"; from "0::/app" the path becomes
        // /sys/fs/cgroup/app/memory.max.
        if (!line.starts_with("0::")) continue;
        std::ifstream max("/sys/fs/cgroup" + line.substr(3) + "/memory.max");
        std::string text;
        if (!(max >> text) || text == "max") return std::nullopt;
        std::uint64_t bytes = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
        // The whole word must be a number that fits in 64 bits.
        if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> process_memory_limit() {
    std::optional<std::uint64_t> limit = machine_memory();
    const auto lower = [&](std::uint64_t bytes) {
        // The first known value is taken as it is, later ones when smaller.
        if (!limit || bytes < *limit) limit = bytes;
    };
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit r{};
        if (::getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY) lower(r.rlim_cur);
    }
    if (const auto group = control_group_memory()) lower(*group);
    return limit;
}

}  // namespace base
