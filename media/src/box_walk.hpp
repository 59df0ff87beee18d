#pragma once
// Box headers, payloads and child walks over a file, under the box limits.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "box_cursor.hpp"
#include "media/codec.hpp"
#include "media/media_file.hpp"

namespace media {

struct BoxHeader {
    std::uint64_t payload_offset = 0;
    std::uint64_t payload_length = 0;
    FourCc type{};
};

// The header at `offset` of a parent range ending at `end`, or none when fewer than 8 bytes
// are left.
std::expected<std::optional<BoxHeader>, base::MediaError> read_box_header(const MediaFile& file,
                                                                          std::uint64_t offset,
                                                                          std::uint64_t end);

std::expected<std::vector<std::uint8_t>, base::MediaError> read_box_payload(
    const MediaFile& file, const BoxHeader& header, std::uint64_t max_box_bytes);

using BoxHandler = std::function<std::expected<void, base::MediaError>(const BoxHeader&)>;

// Calls `handler` for each child box of the range, counting every header against max_boxes.
std::expected<void, base::MediaError> walk_child_boxes(const MediaFile& file, std::uint64_t start,
                                                       std::uint64_t length, std::uint64_t depth,
                                                       std::uint64_t& counter,
                                                       const base::MediaLimits& limits,
                                                       const BoxHandler& handler);

// A sample table's entry count, checked against max_samples and the bytes left.
std::expected<std::uint32_t, base::MediaError> read_table_count(PayloadCursor& cursor,
                                                                std::size_t entry_size,
                                                                std::uint64_t max_samples);

}  // namespace media
