#pragma once
// Hexadecimal text of byte strings.

#include <cstdint>
#include <span>
#include <string>

namespace base {

// Two lower-case hexadecimal digits per byte, in order.
std::string to_hex(std::span<const uint8_t> bytes);

}  // namespace base
