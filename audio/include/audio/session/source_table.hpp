#pragma once
// The decoded sounds a build plays, and the sounds it prepared for a graph, kept by the caller
// so that later builds reuse them.

#include <bit>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>

#include "audio/session/clip_stream.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// One prepared sound: the part [window_start, window_end) of a source, in the source's own
// frames, at a graph rate with a stretch and pitch. Stretch and pitch compare bit for bit.
struct PreparedKey {
    std::uint64_t sound = 0;
    std::uint32_t sample_rate = 0;
    std::uint64_t stretch_bits = 0;
    std::uint32_t pitch_bits = 0;
    std::uint64_t window_start = 0;
    std::uint64_t window_end = 0;

    static PreparedKey of(std::uint64_t sound, std::uint32_t rate, double stretch, float pitch,
                          std::uint64_t window_start, std::uint64_t window_end) {
        return {sound,
                rate,
                std::bit_cast<std::uint64_t>(stretch),
                std::bit_cast<std::uint32_t>(pitch),
                window_start,
                window_end};
    }
    friend auto operator<=>(const PreparedKey&, const PreparedKey&) = default;
};

// A clip's prepared sound made as it plays, under the key of the window it was made of.
struct PreparedStream {
    PreparedKey key;
    std::shared_ptr<ClipStream> stream;
};

struct SourceTable {
    // By media or pre-render identifier, each at its own rate.
    std::map<std::uint64_t, media::SharedAudio> sounds;
    // Long pre-rendered clips by their identifier, rendered as they play, and their feed, which
    // keeps them rendered ahead; a build hands both to its graph.
    std::map<std::uint64_t, std::shared_ptr<ClipStream>> streams;
    std::shared_ptr<StreamFeed> feeder;
    // Long clips' prepared sounds made as they play, by session clip identifier; the same feed
    // keeps them rendered ahead.
    std::map<std::uint64_t, PreparedStream> prepared_streams;
    // Added to by each build.
    std::map<PreparedKey, media::SharedAudio> prepared;
};

}  // namespace audio
