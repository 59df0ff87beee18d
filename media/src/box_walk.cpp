/*
 * Reads size-and-type box headers from a file and steps over sibling boxes without loading their
 * contents. The walk hands each header to a handler, which can read the payload or start a deeper
 * walk on the payload range. The counter is passed by reference, so nested walks given the same
 * one share a single box budget, while the depth is a plain value that the caller raises for each
 * level. Sizes from the file are compared with the bytes left or with a limit before they are used
 * to move on, allocate or accept a table count.
 */
#include "box_walk.hpp"

#include <array>

namespace media {

std::expected<std::optional<BoxHeader>, base::MediaError> read_box_header(const MediaFile& file,
                                                                          std::uint64_t offset,
                                                                          std::uint64_t end) {
    // An offset at or past the end leaves 0 bytes instead of wrapping round to a huge unsigned
    // number.
    const std::uint64_t remaining = offset < end ? end - offset : 0;
    // Up to 7 stray bytes after the last box therefore end a walk normally and are not reported as
    // damage.
    if (remaining < 8) return std::nullopt;
    // Room for the longest header, 16 bytes. Only the first 8 are read now, because a short box
    // may end before the rest.
    std::array<std::uint8_t, 16> raw{};
    MEDIA_CHECK(file.read_exact_at(offset, std::span(raw).first(8)));
    PayloadCursor head(raw);
    const std::uint64_t size32 = *head.u32();
    const FourCc type = *head.code();
    std::uint64_t size = size32;
    std::uint64_t header_length = 8;
    // A size of 0 means the box runs to the end of its parent range.
    if (size32 == 0) {
        size = remaining;
    } else if (size32 == 1) {
        // A size of 1 announces a 64-bit size after the type, so the header itself needs 16 bytes.
        if (remaining < 16) return std::unexpected(PayloadCursor::cut_short());
        MEDIA_CHECK(file.read_exact_at(offset + 8, std::span(raw).subspan(8, 8)));
        size = *head.u64();
        header_length = 16;
    }
    // The lower bound keeps the payload length from wrapping and makes a walk advance by at least
    // 8 bytes. With 100 bytes remaining, a size of 24 passes and gives a payload of 16 (8 with the
    // long header), while 7 or 101 is damage.
    if (size > remaining || size < header_length)
        return std::unexpected(
            base::MediaError::damaged("box " + fourcc_to_text(type) + " has an impossible size"));
    return BoxHeader{offset + header_length, size - header_length, type};
}

std::expected<std::vector<std::uint8_t>, base::MediaError> read_box_payload(
    const MediaFile& file, const BoxHeader& header, std::uint64_t max_box_bytes) {
    // Checked before the allocation, since the length comes from the file and could ask for far
    // more memory than the caller allows.
    if (header.payload_length > max_box_bytes)
        return std::unexpected(base::MediaError::limit("box " + fourcc_to_text(header.type) +
                                                       " is too large to read"));
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(header.payload_length));
    MEDIA_CHECK(file.read_exact_at(header.payload_offset, payload));
    return payload;
}

std::expected<void, base::MediaError> walk_child_boxes(const MediaFile& file, std::uint64_t start,
                                                       std::uint64_t length, std::uint64_t depth,
                                                       std::uint64_t& counter,
                                                       const base::MediaLimits& limits,
                                                       const BoxHandler& handler) {
    if (depth > limits.max_box_depth)
        return std::unexpected(base::MediaError::limit("boxes nest too deeply"));
    const std::uint64_t end = start + length;
    std::uint64_t offset = start;
    for (;;) {
        MEDIA_TRY(header, read_box_header(file, offset, end));
        if (!header) return {};
        // Counted before the handler runs, so boxes that the handler walks with the same counter
        // add to the total already reached here.
        if (++counter > limits.max_boxes)
            return std::unexpected(base::MediaError::limit("too many boxes"));
        MEDIA_CHECK(handler(*header));
        // The payload's end is the next sibling's start, whatever part of the payload the handler
        // read.
        offset = header->payload_offset + header->payload_length;
    }
}

std::expected<std::uint32_t, base::MediaError> read_table_count(PayloadCursor& cursor,
                                                                std::size_t entry_size,
                                                                std::uint64_t max_samples) {
    MEDIA_TRY(count, cursor.u32());
    if (count > max_samples)
        return std::unexpected(base::MediaError::limit("a sample table has too many entries"));
    // Multiplied in 64 bits: 300,000,000 entries of 16 bytes need 4,800,000,000 bytes, which 32
    // bits would wrap to a small number that passes.
    if (cursor.left() < std::uint64_t{entry_size} * count)
        return std::unexpected(
            base::MediaError::damaged("a sample table is shorter than its count"));
    return count;
}

}  // namespace media
