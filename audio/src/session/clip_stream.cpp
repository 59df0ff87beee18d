#include "audio/session/clip_stream.hpp"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <chrono>

namespace audio {

ClipStream::ClipStream(std::uint64_t frames, std::uint32_t sample_rate, Render render,
                       std::uint64_t ring_frames, std::uint64_t piece_frames)
    : frames_(frames), sample_rate_(sample_rate), render_(std::move(render)) {
    const std::uint64_t ring = std::bit_ceil(std::max<std::uint64_t>(ring_frames, 4));
    mask_ = ring - 1;
    piece_ = std::min(std::bit_ceil(std::max<std::uint64_t>(piece_frames, 1)), ring / 4);
    for (int c = 0; c < 2; ++c) {
        ring_[c] = std::make_unique_for_overwrite<float[]>(ring);
        scratch_[c].assign(piece_, 0.0f);
    }
}

std::pair<std::uint64_t, std::uint64_t> ClipStream::claim(std::uint64_t from, std::uint64_t to) {
    // Published before the range is read, so that the feeder never writes over a frame at or
    // after it (it checks again after moving the range's start).
    wanted_.store(from, std::memory_order_seq_cst);
    const std::uint64_t lo = std::max(from, begin_.load(std::memory_order_seq_cst));
    const std::uint64_t hi = std::min(to, end_.load(std::memory_order_acquire));
    if (lo < hi) return {lo, hi};
    if (from < std::min(to, frames_)) underruns_.fetch_add(1, std::memory_order_relaxed);
    return {from, from};
}

bool ClipStream::fill() {
    const std::uint64_t w = std::min(wanted_.load(std::memory_order_seq_cst), frames_);
    std::uint64_t b = begin_.load(std::memory_order_relaxed);
    std::uint64_t e = end_.load(std::memory_order_relaxed);
    if (w < b || w > e) {
        // A jump: empty the range first, then start it at the claim.
        if (w < b) {
            end_.store(w, std::memory_order_seq_cst);
            begin_.store(w, std::memory_order_seq_cst);
        } else {
            begin_.store(w, std::memory_order_seq_cst);
            end_.store(w, std::memory_order_seq_cst);
        }
        b = e = w;
        if (wanted_.load(std::memory_order_seq_cst) != w) return true;
    }
    const std::uint64_t ring = mask_ + 1;
    if (e >= frames_ || e - w + piece_ > ring) return false;
    const std::uint64_t n = std::min(piece_, frames_ - e);
    const std::uint64_t next_begin = e + n > ring ? e + n - ring : 0;
    if (next_begin > b) {
        begin_.store(next_begin, std::memory_order_seq_cst);
        if (wanted_.load(std::memory_order_seq_cst) < next_begin) return true;
    }
    const std::span<float> left(scratch_[0].data(), n), right(scratch_[1].data(), n);
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    render_(e, left, right);
    for (std::uint64_t i = 0; i < n; ++i) {
        std::atomic_ref<float>(ring_[0][(e + i) & mask_]).store(left[i], std::memory_order_relaxed);
        std::atomic_ref<float>(ring_[1][(e + i) & mask_])
            .store(right[i], std::memory_order_relaxed);
    }
    end_.store(e + n, std::memory_order_release);
    return true;
}

void ClipStream::fill_from(std::uint64_t frame, std::uint64_t count) {
    wanted_.store(std::min(frame, frames_), std::memory_order_seq_cst);
    const std::uint64_t goal = std::min(std::min(frame, frames_) + count, frames_);
    while (end_.load(std::memory_order_relaxed) < goal && fill()) {
    }
}

StreamFeeder::StreamFeeder(std::vector<std::shared_ptr<ClipStream>> streams)
    : streams_(std::move(streams)), thread_([this] { run(); }) {}

StreamFeeder::~StreamFeeder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StreamFeeder::run() {
    pthread_setname_np(pthread_self(), "lumora-feeder");
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        bool worked = false;
        for (const std::shared_ptr<ClipStream>& stream : streams_)
            worked = stream->fill() || worked;
        lock.lock();
        // The ring holds many seconds: looking every few milliseconds keeps it ahead.
        if (!worked) wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace audio
