/*
 * Measures the short-term loudness of a stereo sample tap with libebur128. Draining moves what
 * waits in the ring into the meter, and the reading comes from that same meter, so it reflects
 * only what has been drained so far.
 */
#include "audio/playback/live_loudness.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace audio {

struct LiveLoudness::Meter {
    // The init call returns null on failure; the methods below then still drain the ring but give
    // no reading.
    explicit Meter(std::uint32_t rate) : state(ebur128_init(2, rate, EBUR128_MODE_S)) {}
    ~Meter() {
        if (state) ebur128_destroy(&state);
    }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    ebur128_state* state;
};

LiveLoudness::LiveLoudness(std::uint32_t sample_rate)
    : meter_(std::make_unique<Meter>(std::max<std::uint32_t>(sample_rate, 1))) {}

LiveLoudness::~LiveLoudness() = default;
LiveLoudness::LiveLoudness(LiveLoudness&&) noexcept = default;
LiveLoudness& LiveLoudness::operator=(LiveLoudness&&) noexcept = default;

void LiveLoudness::drain(SpscRing<float>& tap) {
    const auto pieces = tap.peek();
    // Whole stereo frames only: of 7 waiting samples 6 are taken and the last stays for its
    // partner, so left and right never swap.
    const std::uint64_t available = pieces.size() / 2 * 2;
    if (available < 2) return;
    samples_.clear();
    // Waiting samples that wrap come in two pieces: with 5 and 3, head is 5 and the other 3 come
    // from the second.
    const std::uint64_t head = std::min<std::uint64_t>(pieces.first.size(), available);
    samples_.insert(samples_.end(), pieces.first.begin(), pieces.first.begin() + head);
    samples_.insert(samples_.end(), pieces.second.begin(),
                    pieces.second.begin() + (available - head));
    // Released only after the copy, since the writer may reuse the space from here on.
    tap.release(available);
    if (meter_ && meter_->state)
        ebur128_add_frames_float(meter_->state, samples_.data(), samples_.size() / 2);
}

std::optional<double> LiveLoudness::short_term() const {
    if (!meter_ || !meter_->state) return std::nullopt;
    double value = 0;
    // Silence measures as minus infinity, which counts as no reading.
    if (ebur128_loudness_shortterm(meter_->state, &value) != EBUR128_SUCCESS ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace audio
