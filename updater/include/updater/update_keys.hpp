#pragma once
// The accepted signing keys of the update feed and the signature rule.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct UpdateKey {
    std::string id;
    std::array<std::uint8_t, 32> public_key{};  // a valid Ed25519 point, not of small order
};

// Reads a key list: lines split at line feeds (a carriage return before one belongs to it),
// each trimmed; empty lines and lines starting with "#" are skipped; every other line is
// "<id>:<base64 key>" split at its first ":", both halves trimmed. Fails on a line without ":",
// a key that is not strict Base64 of 32 bytes or is no usable point, text that is not UTF-8,
// and a list with no key. Duplicate ids are kept (a lookup takes the first).
std::expected<std::vector<UpdateKey>, std::string> parse_update_keys(std::string_view text);

// The first key whose id equals `id` byte for byte, or null.
const UpdateKey* find_update_key(std::span<const UpdateKey> keys, std::string_view id);

// Strict Ed25519 (RFC 8032) of `signature` over the signing context followed by `message`:
// canonical S, and R and the key not of small order.
bool verify_feed_signature(const UpdateKey& key, std::span<const std::uint8_t> signature,
                           std::span<const std::uint8_t> message);

// The 30-byte signing context that precedes every signed manifest.
std::vector<std::uint8_t> signing_context();

}  // namespace updater
