#pragma once
// Imported media files, their fingerprints, and the bins that group them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fingerprint.hpp"
#include "base/json_value.hpp"
#include "base/time.hpp"
#include "document/frame_rate.hpp"
#include "document/json_form.hpp"

namespace document {

enum class MediaKind : uint8_t { Video, Audio, Image };

struct MediaItem {
    uint64_t id = 0;
    std::string name;
    std::filesystem::path path;
    // A second, relative form of the path, when one is recorded.
    std::optional<std::filesystem::path> relative;
    // All zero for a file that was never fingerprinted.
    base::Fingerprint fingerprint;
    MediaKind kind = MediaKind::Video;
    base::Time duration;
    std::optional<FrameRate> rate;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t audio_channels = 0;
    std::optional<std::filesystem::path> proxy;
    // Unknown keys of the stored object, in first-read order.
    base::JsonObject extras;

    // Every field equal; paths compared by components.
    bool eq(const MediaItem& other) const;
};

struct Bin {
    uint64_t id = 0;
    std::string name;
    // Media item identifiers in display order.
    std::vector<uint64_t> media;

    friend bool operator==(const Bin&, const Bin&) = default;
};

// Paths equal component by component: repeated and trailing separators and "." components
// after the first make no difference.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// The components of `path` joined by single separators, a leading one kept: equal exactly when
// same_path holds, so it can key a hash map of paths.
std::string normal_path(const std::filesystem::path& path);

// An object only; unknown keys are kept in `extras`.
ReadResult<MediaItem> read_media_item(const base::JsonValue& v);
// Fails with "path contains invalid UTF-8 characters" for a path, relative path or proxy
// whose bytes are not UTF-8.
std::expected<base::JsonValue, std::string> write_media_item(const MediaItem& item);

ReadResult<base::Fingerprint> read_fingerprint(const base::JsonValue& v);
base::JsonValue write_fingerprint(const base::Fingerprint& fingerprint);

// An object or an array [id, name] or [id, name, media]; unknown keys are skipped.
ReadResult<Bin> read_bin(const base::JsonValue& v);
base::JsonValue write_bin(const Bin& bin);

}  // namespace document
