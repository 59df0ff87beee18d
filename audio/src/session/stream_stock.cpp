/*
 * Keeps ready-made rings, resamplers and stretch engines so that a stream can take one without
 * waiting for it to be built. Each take looks in the stock under the mutex and, on a miss, builds
 * the object itself once the lock is released. restock fills one gap per call and also builds with
 * the lock open, so other threads wait only for short lookups and moves.
 */
#include "audio/session/stream_stock.hpp"

#include <soxr.h>

#include <algorithm>
#include <optional>

namespace audio {

void SoxrDelete::operator()(soxr* resampler) const {
    soxr_delete(resampler);
}

// Returns null when soxr reports an error, so the result has to be tested before use. Samples on
// both sides are 32-bit floats with the channels split, one array for each.
Resampler make_resampler(std::uint32_t from, std::uint32_t to, unsigned channels) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    Resampler made(soxr_create(from, to, channels, &error, &io, &quality, nullptr));
    if (error != nullptr) made.reset();
    return made;
}

StreamRing StreamStock::new_ring() const {
    StreamRing ring;
    for (auto& side : ring) {
        side = std::make_unique_for_overwrite<float[]>(ring_frames_);
        // Touched here so that the stream that takes it faults in no page.
        std::fill_n(side.get(), ring_frames_, 0.0f);
    }
    return ring;
}

// Stock serves only requests for exactly ring_frames_; other lengths are allocated on the spot.
// The samples are not cleared: a returned ring may hold old sound and a fresh one is
// uninitialised, so write before reading.
StreamRing StreamStock::take_ring(std::uint64_t frames) {
    if (frames == ring_frames_) {
        const std::lock_guard lock(mutex_);
        // Set before the stock is checked, so that a miss also tells restock to build rings.
        ring_wanted_ = true;
        if (!rings_.empty()) {
            StreamRing ring = std::move(rings_.back());
            rings_.pop_back();
            return ring;
        }
    }
    StreamRing ring;
    for (auto& side : ring) side = std::make_unique_for_overwrite<float[]>(frames);
    return ring;
}

// The ring carries no length of its own, so frames must be the length it was taken with. A ring of
// another length, or one beyond kKeptRings, is freed with the parameter.
void StreamStock::give_back(StreamRing ring, std::uint64_t frames) {
    if (frames != ring_frames_) return;
    const std::lock_guard lock(mutex_);
    if (rings_.size() < kKeptRings) rings_.push_back(std::move(ring));
}

Resampler StreamStock::take_resampler(std::uint32_t from, std::uint32_t to, unsigned channels) {
    {
        const std::lock_guard lock(mutex_);
        if (Resampler ready = resamplers_.take({from, to, channels})) return ready;
    }
    return make_resampler(from, to, channels);
}

StretchStream::MadeEngine StreamStock::take_stretcher(std::uint32_t rate, unsigned channels,
                                                      double ratio, double pitch_scale) {
    {
        const std::lock_guard lock(mutex_);
        if (StretchStream::MadeEngine ready =
                stretchers_.take({rate, channels, ratio, pitch_scale}))
            return ready;
    }
    return StretchStream::make_engine(channels, float(rate), ratio, pitch_scale);
}

// True means that one build was attempted, not that the stock is full; false means nothing was
// lacking. Rings come first, then resamplers, then stretchers.
bool StreamStock::restock() {
    std::unique_lock lock(mutex_);
    if (ring_wanted_ && rings_.empty()) {
        lock.unlock();
        StreamRing ring = new_ring();
        lock.lock();
        // A give_back may have filled the stock while the lock was open, so the count is tested
        // again and a surplus ring is freed.
        if (rings_.size() < kKeptRings) rings_.push_back(std::move(ring));
        return true;
    }
    // The key is a copy, so it stays valid while the lock is open.
    if (const std::optional<RateKey> key = resamplers_.lacking()) {
        lock.unlock();
        Resampler made = make_resampler(std::get<0>(*key), std::get<1>(*key), std::get<2>(*key));
        lock.lock();
        resamplers_.put(*key, std::move(made));
        return true;
    }
    if (const std::optional<RatioKey> key = stretchers_.lacking()) {
        lock.unlock();
        // The key holds the rate first and the channels second, while make_engine takes the
        // channels first.
        StretchStream::MadeEngine made = StretchStream::make_engine(
            std::get<1>(*key), float(std::get<0>(*key)), std::get<2>(*key), std::get<3>(*key));
        lock.lock();
        stretchers_.put(*key, std::move(made));
        return true;
    }
    return false;
}

std::size_t StreamStock::rings_ready() const {
    const std::lock_guard lock(mutex_);
    return rings_.size();
}

std::size_t StreamStock::resamplers_ready(std::uint32_t from, std::uint32_t to,
                                          unsigned channels) const {
    const std::lock_guard lock(mutex_);
    return resamplers_.ready({from, to, channels});
}

std::size_t StreamStock::stretchers_ready(std::uint32_t rate, unsigned channels, double ratio,
                                          double pitch_scale) const {
    const std::lock_guard lock(mutex_);
    return stretchers_.ready({rate, channels, ratio, pitch_scale});
}

}  // namespace audio
