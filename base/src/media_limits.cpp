/*
 * Checks sizes against the configured limits and reports a violation as a MediaError that names
 * the offending numbers; a value exactly at a limit passes.
 */
#include "base/media_limits.hpp"

#include <string>

namespace base {

std::expected<void, MediaError> MediaLimits::check_frame_size(std::uint32_t width,
                                                              std::uint32_t height) const {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) return std::unexpected(MediaError::damaged("a frame has no size"));
    if (width > max_side || height > max_side) {
        return std::unexpected(
            MediaError::limit(size + " is larger than " + std::to_string(max_side) + " px"));
    }
    // Widened before multiplying, since 70000 x 70000 is 4,900,000,000 and would wrap in 32 bits.
    if (std::uint64_t{width} * height > max_pixels) {
        return std::unexpected(MediaError::limit(size + " has too many pixels"));
    }
    return {};
}

// The byte count is compared as given, so zero passes.
std::expected<void, MediaError> MediaLimits::check_text_size(std::uint64_t bytes) const {
    if (bytes <= max_text_bytes) return {};
    return std::unexpected(MediaError::limit(std::to_string(bytes) + " bytes is more than " +
                                             std::to_string(max_text_bytes)));
}

}  // namespace base
