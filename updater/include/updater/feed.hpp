#pragma once
// The signed update feed: an envelope around a Base64 manifest of versions and files, and the
// check that turns a response body into what it offers.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "updater/update_error.hpp"
#include "updater/update_keys.hpp"
#include "updater/version.hpp"

namespace updater {

struct Envelope {
    std::string manifest;   // Base64 of the manifest's JSON text
    std::string key;        // id of the signing key
    std::string signature;  // Base64 of the 64-byte Ed25519 signature
};

struct Asset {
    std::string url;
    std::uint64_t size = 0;
    std::string sha256;
};

struct Manifest {
    std::uint32_t format = 0;
    std::string product;
    std::string version;
    std::optional<std::string> notes;                  // absent and null alike
    std::vector<std::pair<std::string, Asset>> files;  // keyed by platform, as written
};

struct AvailableUpdate {
    Version version;
    std::optional<std::string> notes;
    std::string url;
    std::string sha256;
    std::uint64_t size = 0;
    bool operator==(const AvailableUpdate&) const = default;
};

// The reader's message on failure: a JSON syntax error, a key twice ("duplicate field `key`"),
// a missing key ("missing field `key`") or a value of the wrong type. Unknown keys are ignored.
std::expected<Envelope, std::string> decode_envelope(std::string_view text);
std::expected<Manifest, std::string> decode_manifest(std::span<const std::uint8_t> bytes);

// What a feed must be for this program.
struct FeedRules {
    std::span<const UpdateKey> keys;
    std::string_view product;   // the identity's product token
    bool allow_local = false;   // plain HTTP to the local machine in asset addresses
    Version running;            // newer versions than this are offered
    std::string_view platform;  // the "files" entry offered
};

// Checks a response body: envelope, key, signature, then the manifest's rules, in that order,
// the first failure winning. Nothing of the manifest is read before its signature checks.
// Gives the update for `rules.platform` when the feed's version is newer, else none.
std::expected<std::optional<AvailableUpdate>, UpdateError> check_feed(std::string_view body,
                                                                      const FeedRules& rules);

}  // namespace updater
