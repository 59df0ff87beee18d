/*
 * Converts content hashes to and from hexadecimal text.
 */
#include "document/container/content_hash.hpp"

#include "base/hex.hpp"

namespace document::container {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Capital digits are refused, so each hash has just one accepted spelling.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string hash_to_hex(const ContentHash& hash) {
    return base::to_hex(hash);
}

std::optional<ContentHash> hash_from_hex(std::string_view text) {
    ContentHash hash;
    if (text.size() != 2 * hash.size()) return std::nullopt;
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const int high = digit_value(text[2 * i]), low = digit_value(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit is the high half: "3f" gives 3 << 4 | 15, which is 63.
        hash[i] = std::uint8_t(high << 4 | low);
    }
    return hash;
}

}  // namespace document::container
