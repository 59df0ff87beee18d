#pragma once
// The bytes of one container entry, held in memory.

#include <cstdint>
#include <vector>

namespace document::container {

using Bytes = std::vector<std::uint8_t>;

}  // namespace document::container
