/*
 * Reads the list of public keys that may sign a feed and checks feed signatures against them. A
 * signature covers a fixed context followed by the message, so one made over the bare message does
 * not verify. parse_update_keys refuses the whole list on the first bad line, and the key found by
 * id is then passed to verify_feed_signature.
 */
#include "updater/update_keys.hpp"

#include <sodium.h>

#include <algorithm>

#include "base/unscramble.hpp"
#include "base/utf8.hpp"
#include "sodium_ready.hpp"
#include "updater/base64.hpp"

namespace updater {
namespace {

constexpr std::uint64_t kContextSeed = 0x6c75'6d6f'7261'7570ULL;

// The context, scrambled when the program is compiled.
constexpr auto kScrambledContext = [] {
    constexpr std::string_view plain = "corvale-vantor update feed v1:";
    // A shorter text would leave zero bytes at the end of the signed prefix, so text and array
    // size have to change together.
    static_assert(plain.size() == 30);
    std::array<std::uint8_t, 30> bytes{};
    std::ranges::copy(plain, bytes.begin());
    return base::unscramble_bytes(bytes, kContextSeed);
}();

std::string_view trim(std::string_view text) {
    return base::trim_white_space(text);
}

bool is_usable_point(std::span<const std::uint8_t> key) {
    detail::ensure_sodium();
    return key.size() == crypto_sign_PUBLICKEYBYTES &&
           crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

}  // namespace

std::vector<std::uint8_t> signing_context() {
    return base::unscramble_bytes(std::span<const std::uint8_t>(kScrambledContext), kContextSeed);
}

std::expected<std::vector<UpdateKey>, std::string> parse_update_keys(std::string_view text) {
    // Text that is not UTF-8 is treated as empty and ends in the "holds no key" error.
    if (!base::is_valid_utf8(text)) text = {};
    std::vector<UpdateKey> keys;
    std::size_t start = 0;
    std::size_t number = 0;
    // A last line without a newline sets start to size + 1, which ends the loop; empty text still
    // makes one pass, over an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the list.
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.starts_with('#')) continue;
        // The first colon splits the line, so an id cannot contain one; blanks around either part
        // are dropped.
        const std::size_t colon = line.find(':');
        const std::string where = "key list line " + std::to_string(number);
        if (colon == std::string_view::npos) return std::unexpected(where + " has no \":\"");
        const auto bytes = decode_base64(trim(line.substr(colon + 1)));
        if (!bytes || bytes->size() != 32)
            return std::unexpected(where + " is not a 32-byte Base64 key");
        if (!is_usable_point(*bytes))
            return std::unexpected(where + " is not a usable Ed25519 key");
        UpdateKey key{std::string(trim(line.substr(0, colon))), {}};
        std::ranges::copy(*bytes, key.public_key.begin());
        keys.push_back(std::move(key));
    }
    if (keys.empty()) return std::unexpected("the key list holds no key");
    return keys;
}

// The pointer refers into `keys` and lasts only as long as they do. With a repeated id the first
// entry wins.
const UpdateKey* find_update_key(std::span<const UpdateKey> keys, std::string_view id) {
    const auto found = std::ranges::find(keys, id, &UpdateKey::id);
    return found == keys.end() ? nullptr : &*found;
}

bool verify_feed_signature(const UpdateKey& key, std::span<const std::uint8_t> signature,
                           std::span<const std::uint8_t> message) {
    detail::ensure_sodium();
    if (signature.size() != crypto_sign_BYTES || !is_usable_point(key.public_key)) return false;
    std::vector<std::uint8_t> signed_bytes = signing_context();
    signed_bytes.insert(signed_bytes.end(), message.begin(), message.end());
    // libsodium's verification refuses a non-canonical S and an R or key of small order.
    return crypto_sign_verify_detached(signature.data(), signed_bytes.data(), signed_bytes.size(),
                                       key.public_key.data()) == 0;
}

}  // namespace updater
