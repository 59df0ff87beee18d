#pragma once
// Strict standard Base64 (RFC 4648 alphabet, "=" padding required and canonical, the unused
// bits of the last character zero, no white space).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace updater {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace updater
