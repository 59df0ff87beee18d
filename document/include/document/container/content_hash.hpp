#pragma once
// The identity of a chunk: the BLAKE3 hash of its bytes, and the hash's text form of 64
// lower-case hexadecimal digits, two per byte in byte order, high nibble first.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace document::container {

// The same type as base::Blake3::Hash.
using ContentHash = std::array<std::uint8_t, 32>;

std::string hash_to_hex(const ContentHash& hash);

// The hash of a text of exactly 64 characters, each 0-9 or a-f; nothing for any other text
// (upper-case digits included).
std::optional<ContentHash> hash_from_hex(std::string_view text);

// The form of a hash in messages and names: its 64-digit text.
inline std::string hash_display(const ContentHash& hash) {
    return hash_to_hex(hash);
}

}  // namespace document::container
