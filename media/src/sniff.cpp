/*
 * Names a file's container from its opening bytes. sniff_container runs the tests that need at
 * least eight bytes first, in a fixed order where the first match wins, and hands what they leave
 * undecided to four_byte_tests, which falls back to Unknown.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "media/media_probe.hpp"

namespace media {
namespace {

bool has(std::span<const std::uint8_t> h, std::size_t at, std::string_view text) {
    return h.size() >= at + text.size() &&
           std::memcmp(h.data() + at, text.data(), text.size()) == 0;
}

ContainerKind four_byte_tests(std::span<const std::uint8_t> h, std::uint64_t size) {
    if (has(h, 0, "\x1a\x45\xdf\xa3")) {
        const auto first = h.first(std::min<std::size_t>(h.size(), 64));
        const std::string_view text(reinterpret_cast<const char*>(first.data()), first.size());
        return text.find("webm") != std::string_view::npos ? ContainerKind::WebM
                                                           : ContainerKind::Matroska;
    }
    if (has(h, 0, "RIFF") && size >= 12 && has(h, 8, "AVI ")) return ContainerKind::Avi;
    if (has(h, 0, "\x06\x0e\x2b\x34")) return ContainerKind::Mxf;
    // The length is given because the literal starts with a zero byte: without it the view would
    // be empty and match every head.
    if (has(h, 0, std::string_view("\x00\x00\x01\xba", 4))) return ContainerKind::MpegPs;
    return ContainerKind::Unknown;
}

}  // namespace

ContainerKind sniff_container(std::span<const std::uint8_t> h, std::uint64_t size) {
    if (size < 4 || h.size() < 4) return ContainerKind::Unknown;
    if (size >= 8 && h.size() >= 8) {
        if (has(h, 4, "ftyp"))
            return size >= 12 && has(h, 8, "qt  ") ? ContainerKind::QuickTime : ContainerKind::Mp4;
        for (std::string_view box : {"moov", "mdat", "wide", "free", "skip"})
            if (has(h, 4, box)) return ContainerKind::QuickTime;
        // Index 188 is read, so 189 bytes must be there. The same byte has to recur at that
        // distance, as a single 0x47 would match too easily.
        if (h[0] == 0x47 && size >= 189 && h.size() > 188 && h[188] == 0x47)
            return ContainerKind::MpegTs;
        if (h[4] == 0x47 && size >= 197 && h.size() > 196 && h[196] == 0x47)
            return ContainerKind::MpegTs;
    }
    return four_byte_tests(h, size);
}

}  // namespace media
