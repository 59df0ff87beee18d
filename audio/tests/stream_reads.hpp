#pragma once
// A clip stream read as the render thread reads it, a block at a time, with nothing but the
// reader filling its ring between claims.

#include <cstdint>
#include <functional>
#include <vector>

#include "audio/session/clip_stream.hpp"

namespace audio::testing {

struct StreamReads {
    std::vector<float> left, right;
};

// Frames [from, from + count) of both sides, rendered from `from` on; empty when a claim found
// frames not rendered.
StreamReads read_alone(ClipStream& stream, std::uint64_t from, std::uint64_t count);

// Waits until `ready` holds, a minute at most; false when it did not.
bool eventually(const std::function<bool()>& ready);

// Waits until a feeder has rendered the stream up to frame `to` (or its end), a minute at most;
// false when it did not.
bool wait_until_rendered(const ClipStream& stream, std::uint64_t to);

}  // namespace audio::testing
