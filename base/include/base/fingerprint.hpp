#pragma once
// The fingerprint of a media file: its size, its modification time and a hash of its two ends, by
// which a moved or renamed file is recognised without reading it whole.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>

#include "base/media_error.hpp"

namespace base {

// The bytes hashed at most from each end of a file.
inline constexpr uint64_t fingerprint_span = uint64_t(1) << 20;

struct Fingerprint {
    // The file's length in bytes.
    uint64_t size = 0;
    // The modification time in nanoseconds since 1970-01-01 00:00:00 UTC: 0 for earlier times,
    // saturated at INT64_MAX.
    int64_t modified_ns = 0;
    // BLAKE3 of the first min(size, 1 MiB) bytes, then, for files over 1 MiB, of the last
    // min(size - 1 MiB, 1 MiB) bytes, then of the size as 8 little-endian bytes.
    std::array<uint8_t, 32> hash{};

    // Equal size and hash: the same content, whatever the modification times.
    bool same_content(const Fingerprint& other) const {
        return size == other.size && hash == other.hash;
    }
};

// Reads at most 2 MiB of the regular file at `path`, through one buffer of at most 1 MiB. A path
// that names anything else fails before any read and without blocking: a folder with the
// is-a-directory error, a FIFO, socket or device with "not a regular file" (kind EINVAL). A file
// that shrinks while being read fails with "unexpected end of file" (kind EIO).
std::expected<Fingerprint, MediaError> fingerprint_file(const std::filesystem::path& path);

}  // namespace base
