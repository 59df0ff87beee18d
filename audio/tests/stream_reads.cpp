#include "stream_reads.hpp"

#include <algorithm>

namespace audio::testing {

StreamReads read_alone(ClipStream& stream, std::uint64_t from, std::uint64_t count) {
    StreamReads out;
    stream.fill_from(from, ClipStream::kPieceFrames);
    for (std::uint64_t at = from; at < from + count; at += 1024) {
        const std::uint64_t end = std::min(from + count, at + 1024);
        const auto [lo, hi] = stream.claim(at, end);
        if (lo != at || hi != end) return {};
        for (std::uint64_t f = lo; f < hi; ++f) {
            out.left.push_back(stream.sample(0, f));
            out.right.push_back(stream.sample(1, f));
        }
        while (stream.fill()) {
        }
    }
    return out;
}

}  // namespace audio::testing
