#pragma once
// Decoded sound as the caches keep it: one vector of samples per channel, all of one length.

#include <cstdint>
#include <memory>
#include <vector>

namespace media {

struct AudioBuffer {
    std::vector<std::vector<float>> channels;
    std::uint32_t sample_rate = 0;

    // The length of the first channel; 0 without channels.
    std::uint64_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
    // What a cache charges for it: channels x frames x 4 bytes.
    std::uint64_t cost() const { return channels.size() * frames() * 4; }
};

using SharedAudio = std::shared_ptr<const AudioBuffer>;

}  // namespace media
