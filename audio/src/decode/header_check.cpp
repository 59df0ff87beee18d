/*
 * Finds the format chunk in the first bytes of a WAV or AIFF file and checks its channel count and
 * bit depth. The container's tags select a FormatChunk description, which steers one shared chunk
 * walk for both byte orders. The two numbers found go to check_header_format, which needs no file
 * bytes. Nothing is kept between calls.
 */
#include "decode/header_check.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;

enum class Order { Little, Big };

// Joins bytes from the most significant down, so Little reads from the far end: 02 01 gives
// 0x0102. It checks no bounds; callers make sure that `at + bytes` lies within `b`.
std::uint32_t read_uint(std::span<const std::uint8_t> b, std::size_t at, int bytes, Order order) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const std::uint32_t byte = b[at + std::size_t(order == Order::Little ? bytes - 1 - i : i)];
        v = v << 8 | byte;
    }
    return v;
}

bool tag_at(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return b.size() >= at + 4 && std::equal(tag.begin(), tag.end(), b.begin() + std::ptrdiff_t(at));
}

struct FormatChunk {
    std::string_view id;
    Order order;
    // Counts the 8 bytes of id and size too: 24 is that header plus 16 bytes of content.
    std::size_t needed;       // bytes from the chunk's start that must be present
    std::size_t channels_at;  // 16-bit fields, from the chunk's start
    std::size_t bits_at;
    const char* short_text;
};

constexpr FormatChunk wave_format{"fmt ", Order::Little, 24, 10, 22, "short format chunk"};
constexpr FormatChunk aiff_format{"COMM", Order::Big, 16, 8, 14, "short COMM chunk"};

// Walks the chunks from offset 12 to `chunk` and checks it.
std::expected<void, AudioError> check_chunks(std::span<const std::uint8_t> head,
                                             const FormatChunk& chunk, const AudioLimits& limits) {
    // 64 bits wide, so that adding a 32-bit chunk size cannot wrap and lead the walk backwards.
    std::uint64_t at = 12;
    while (at + 8 <= head.size()) {
        const auto offset = std::size_t(at);
        const std::uint64_t size = read_uint(head, offset + 4, 4, chunk.order);
        if (tag_at(head, offset, chunk.id)) {
            if (offset + chunk.needed > head.size())
                return std::unexpected(
                    AudioError::with_detail(AudioErrorKind::Damaged, chunk.short_text));
            return check_header_format(limits,
                                       read_uint(head, offset + chunk.channels_at, 2, chunk.order),
                                       read_uint(head, offset + chunk.bits_at, 2, chunk.order));
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + size % 2;
    }
    return {};
}

}  // namespace

std::expected<void, AudioError> check_header_format(const AudioLimits& limits,
                                                    std::uint64_t channels,
                                                    std::uint64_t bits_per_sample) {
    // Channels come first, so a header wrong in both numbers reports Limit.
    if (channels == 0 || channels > limits.max_channels)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Limit, std::to_string(channels) + " channels"));
    if (bits_per_sample < 1 || bits_per_sample > 64)
        return std::unexpected(AudioError::with_detail(
            AudioErrorKind::Damaged, std::to_string(bits_per_sample) + " bits per sample"));
    return {};
}

std::expected<void, AudioError> check_file_header(std::span<const std::uint8_t> head,
                                                  const AudioLimits& limits) {
    // 12 bytes of file header and 8 of one chunk header; with less there is no chunk to look at.
    if (head.size() < 20) return {};
    if ((tag_at(head, 0, "RIFF") || tag_at(head, 0, "RF64")) && tag_at(head, 8, "WAVE"))
        return check_chunks(head, wave_format, limits);
    if (tag_at(head, 0, "FORM") && (tag_at(head, 8, "AIFF") || tag_at(head, 8, "AIFC")))
        return check_chunks(head, aiff_format, limits);
    return {};
}

}  // namespace audio
