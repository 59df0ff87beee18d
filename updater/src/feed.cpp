/*
 * Turns the body of a feed answer into an offered update, no update or an error. The body is a
 * JSON envelope whose manifest and signature are Base64; check_feed looks up the named key,
 * verifies the signature over the decoded manifest bytes and only then parses those bytes as JSON.
 * Format, product, version and each listed file must pass before the version is compared with the
 * running one. The decoders read through Fields, which remembers the first failure, so several
 * fields can be read in a row and the error tested afterwards.
 */
#include "updater/feed.hpp"

#include <algorithm>
#include <limits>

#include "base/json_parse.hpp"
#include "updater/address_rule.hpp"
#include "updater/base64.hpp"

namespace updater {
namespace {

using base::JsonKind;
using base::JsonObject;
using base::JsonValue;

const char* kind_name(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Bool:
            return "a boolean";
        case JsonKind::UInt:
        case JsonKind::Int:
            return "an integer";
        case JsonKind::Float:
            return "a floating-point number";
        case JsonKind::String:
            return "a string";
        case JsonKind::Array:
            return "an array";
        case JsonKind::Object:
            return "an object";
    }
    return "a value";
}

// For the number 5 under `key` this gives "invalid type: an integer, expected a string for `key`".
// The feed tests compare the wording exactly.
std::string wrong_type(std::string_view key, const JsonValue& value, std::string_view wanted) {
    return "invalid type: " + std::string(kind_name(value.kind())) + ", expected " +
           std::string(wanted) + " for `" + std::string(key) + "`";
}

// Reads the fields of one record, the first failure kept.
class Fields {
  public:
    // Keeps a reference, so the JsonValue that owns the object has to outlive the Fields.
    explicit Fields(const JsonObject& object) : object_(object) {}

    const JsonValue* required(std::string_view key) {
        const JsonValue* value = object_.find(key);
        if (!value) fail("missing field `" + std::string(key) + "`");
        return value;
    }

    // After a failure the result is an empty placeholder; a caller has to look at error() before
    // it uses what it read.
    std::string text(std::string_view key) {
        const JsonValue* value = required(key);
        if (!value) return {};
        if (const std::string* s = value->as_string()) return *s;
        fail(wrong_type(key, *value, "a string"));
        return {};
    }

    // An absent field and an explicit null both mean "no text"; another type is a failure.
    std::optional<std::string> optional_text(std::string_view key) {
        const JsonValue* value = object_.find(key);
        if (!value || value->is_null()) return std::nullopt;
        if (const std::string* s = value->as_string()) return *s;
        fail(wrong_type(key, *value, "a string or null"));
        return std::nullopt;
    }

    // A number above max is reported as a wrong type, and max also picks the wording: 4294967296
    // for `format` fails with "expected an unsigned 32-bit integer".
    std::uint64_t unsigned_number(std::string_view key, std::uint64_t max) {
        const JsonValue* value = required(key);
        if (!value) return 0;
        const std::uint64_t* n = value->as_uint();
        if (!n || *n > max) {
            fail(wrong_type(key, *value,
                            max == std::numeric_limits<std::uint64_t>::max()
                                ? "an unsigned 64-bit integer"
                                : "an unsigned 32-bit integer"));
            return 0;
        }
        return *n;
    }

    void fail(std::string message) {
        if (!error_) error_ = std::move(message);
    }
    const std::optional<std::string>& error() const { return error_; }

  private:
    const JsonObject& object_;
    std::optional<std::string> error_;
};

std::expected<JsonValue, std::string> read_object(std::string_view text) {
    // With repeated keys refused, a field cannot carry two values of which one is silently chosen.
    auto value = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!value) return std::unexpected(value.error().text());
    if (!value->as_object())
        return std::unexpected(wrong_type("the document", *value, "an object"));
    return std::move(*value);
}

std::expected<Asset, std::string> read_asset(std::string_view platform, const JsonValue& value) {
    const JsonObject* object = value.as_object();
    if (!object) return std::unexpected(wrong_type(platform, value, "an object"));
    Fields fields(*object);
    // Braced initialisers run from left to right, so with several bad fields the one reported is
    // the first in the order url, size, sha256.
    Asset asset{fields.text("url"),
                fields.unsigned_number("size", std::numeric_limits<std::uint64_t>::max()),
                fields.text("sha256")};
    if (fields.error()) return std::unexpected(*fields.error());
    return asset;
}

bool is_lower_hex_digest(std::string_view text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// 2 GiB, itself still accepted: check_feed refuses 2147483649.
constexpr std::uint64_t kLargestAsset = 2'147'483'648ULL;

}  // namespace

std::expected<Envelope, std::string> decode_envelope(std::string_view text) {
    auto value = read_object(text);
    if (!value) return std::unexpected(value.error());
    Fields fields(*value->as_object());
    Envelope envelope{fields.text("manifest"), fields.text("key"), fields.text("signature")};
    if (fields.error()) return std::unexpected(*fields.error());
    return envelope;
}

std::expected<Manifest, std::string> decode_manifest(std::span<const std::uint8_t> bytes) {
    auto value =
        read_object(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!value) return std::unexpected(value.error());
    Fields fields(*value->as_object());
    Manifest manifest;
    manifest.format = static_cast<std::uint32_t>(
        fields.unsigned_number("format", std::numeric_limits<std::uint32_t>::max()));
    manifest.product = fields.text("product");
    manifest.version = fields.text("version");
    manifest.notes = fields.optional_text("notes");
    if (const JsonValue* files = fields.required("files")) {
        if (const JsonObject* object = files->as_object()) {
            for (const auto& entry : *object) {
                auto asset = read_asset(entry.key, entry.value);
                // A bad asset ends the decoding here, so its error is returned even if a field
                // read earlier has failed too.
                if (!asset) return std::unexpected(asset.error());
                manifest.files.emplace_back(entry.key, std::move(*asset));
            }
        } else {
            fields.fail(wrong_type("files", *files, "an object"));
        }
    }
    if (fields.error()) return std::unexpected(*fields.error());
    return manifest;
}

std::expected<std::optional<AvailableUpdate>, UpdateError> check_feed(std::string_view body,
                                                                      const FeedRules& rules) {
    using Kind = UpdateError::Kind;
    auto envelope = decode_envelope(body);
    if (!envelope) return std::unexpected(UpdateError::unreadable(envelope.error()));
    // The key is looked up before any Base64 is decoded, so an unknown key is reported as such
    // even when the manifest and signature are malformed.
    const UpdateKey* key = find_update_key(rules.keys, envelope->key);
    if (!key) return std::unexpected(UpdateError::of(Kind::UnknownKey));
    const auto signature = decode_base64(envelope->signature);
    if (!signature || signature->size() != 64)
        return std::unexpected(UpdateError::of(Kind::BadSignature));
    const auto manifest_bytes = decode_base64(envelope->manifest);
    if (!manifest_bytes) return std::unexpected(UpdateError::unreadable("manifest is not base64"));
    // The signature covers the exact decoded bytes, and decode_manifest gets the same buffer.
    // Nothing from the manifest is used before this point.
    if (!verify_feed_signature(*key, *signature, *manifest_bytes))
        return std::unexpected(UpdateError::of(Kind::BadSignature));

    auto manifest = decode_manifest(*manifest_bytes);
    if (!manifest) return std::unexpected(UpdateError::unreadable(manifest.error()));
    if (manifest->format != 1)
        return std::unexpected(
            UpdateError::unreadable("format " + std::to_string(manifest->format)));
    if (manifest->product != rules.product)
        return std::unexpected(UpdateError::of(Kind::WrongProduct));
    const auto version = parse_version(manifest->version);
    if (!version) return std::unexpected(UpdateError::unreadable("version " + manifest->version));

    auto files = manifest->files;
    // In platform order the reported fault does not depend on how the manifest lists its files:
    // with bad entries for both linux and windows, the linux one is named.
    std::ranges::sort(files, {}, &std::pair<std::string, Asset>::first);
    // Files for other platforms are checked too, so one bad entry refuses the whole manifest, even
    // when the running version is already current.
    for (const auto& [platform, asset] : files) {
        if (!is_allowed_url(rules.allow_local, asset.url))
            return std::unexpected(UpdateError::of(Kind::NotHttps));
        if (!is_lower_hex_digest(asset.sha256))
            return std::unexpected(UpdateError::unreadable("sha256"));
        if (asset.size < 1 || asset.size > kLargestAsset)
            return std::unexpected(UpdateError::unreadable("size"));
    }
    // An empty optional is a success that means "no update". An equal version counts as not newer:
    // 1.2.1 offered to a running 1.2.1 ends here.
    if (files.empty() || !(*version > rules.running)) return std::optional<AvailableUpdate>();
    const auto offered =
        std::ranges::find(files, rules.platform, &std::pair<std::string, Asset>::first);
    // A newer release without a file for this platform is no update rather than an error.
    if (offered == files.end()) return std::optional<AvailableUpdate>();
    return std::optional<AvailableUpdate>(
        AvailableUpdate{*version, std::move(manifest->notes), offered->second.url,
                        offered->second.sha256, offered->second.size});
}

}  // namespace updater
