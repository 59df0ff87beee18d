/*
 * Reads a clip stream on the calling thread, or waits for another thread to render it. read_alone
 * starts the rendering at its first frame, then alternates claims of up to 1024 frames with fills;
 * wait_until_rendered polls through eventually.
 */
#include "stream_reads.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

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
        // Fills until there is nothing more to do, so the next claim finds its frames.
        while (stream.fill()) {
        }
    }
    return out;
}

bool eventually(const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Asks once more, so a condition met during the last sleep still counts.
    return ready();
}

bool wait_until_rendered(const ClipStream& stream, std::uint64_t to) {
    const std::uint64_t goal = std::min(to, stream.frames());
    return eventually([&] { return stream.rendered_to() >= goal; });
}

}  // namespace audio::testing
