#pragma once
// How much memory the machine has and the process may use.

#include <cstdint>
#include <optional>

namespace base {

// The machine's physical memory in bytes, or nothing when the system does not say.
std::optional<std::uint64_t> machine_memory();

// The memory the process may use: the machine's, or less where an address-space or data limit
// (setrlimit) or the control group's memory.max sets less; nothing when none is known.
std::optional<std::uint64_t> process_memory_limit();

}  // namespace base
