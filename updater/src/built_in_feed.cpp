// The feed address and key list this build was configured with, kept scrambled in the program.

#include "built_in_feed.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/unscramble.hpp"
#include "base/utf8.hpp"

namespace updater::detail {
namespace {

// Each seed serves both directions: scrambled() and plain() must get the same one for a text, or
// it does not come back.
constexpr std::uint64_t kFeedSeed = 0x9e37'79b9'7f4a'7c15ULL;
constexpr std::uint64_t kKeysSeed = 0xd1b5'4a32'd192'ed03ULL;

// N counts the literal's closing NUL, which is not stored: a five-character text gives N = 6 and
// five bytes. unscramble_bytes also does the scrambling, so a second pass with the same seed has
// to restore the input.
template <std::size_t N>
constexpr std::array<std::uint8_t, N - 1> scrambled(const char (&text)[N], std::uint64_t seed) {
    std::array<std::uint8_t, N - 1> bytes{};
    std::copy(text, text + N - 1, bytes.begin());
    return base::unscramble_bytes(bytes, seed);
}

constexpr auto kFeed = scrambled(LUMORA_UPDATE_FEED, kFeedSeed);
constexpr auto kKeys = scrambled(LUMORA_UPDATE_KEYS, kKeysSeed);

// Bytes that do not come out as valid UTF-8 give an empty string instead of a broken text.
std::string plain(std::span<const std::uint8_t> stored, std::uint64_t seed) {
    const auto bytes = base::unscramble_bytes(stored, seed);
    std::string text(bytes.begin(), bytes.end());
    return base::is_valid_utf8(text) ? text : std::string();
}

}  // namespace

std::string feed_address_text() {
    return plain(kFeed, kFeedSeed);
}

std::string key_list_text() {
    return plain(kKeys, kKeysSeed);
}

}  // namespace updater::detail
