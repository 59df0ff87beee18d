#pragma once
// The channel count that the decoder configuration of an MPEG-4 audio track states: the
// AudioSpecificConfig inside an 'esds' box. Writers fill the fixed channel field of an MP4
// sample entry with 2 whatever the track holds; the configuration is what decoders go by.

#include <cstdint>
#include <optional>
#include <span>

namespace media {

// `payload` is the 'esds' box's payload (version and flags first). None when the box is
// malformed, is not MPEG-4 or MPEG-2 AAC, or leaves the count to a program config element.
std::optional<std::uint32_t> esds_channels(std::span<const std::uint8_t> payload);

}  // namespace media
