#include "audio/session/clip_stream.hpp"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <chrono>

namespace audio {

ClipStream::ClipStream(std::uint64_t frames, std::uint32_t sample_rate, Render render,
                       std::uint64_t ring_frames, std::uint64_t piece_frames,
                       std::shared_ptr<StreamStock> stock)
    : frames_(frames),
      sample_rate_(sample_rate),
      render_(std::move(render)),
      stock_(std::move(stock)) {
    const std::uint64_t ring = std::bit_ceil(std::max<std::uint64_t>(ring_frames, 4));
    mask_ = ring - 1;
    piece_ = std::min(std::bit_ceil(std::max<std::uint64_t>(piece_frames, 1)), ring / 4);
    if (stock_) {
        ring_ = stock_->take_ring(ring);
    } else {
        for (auto& side : ring_) side = std::make_unique_for_overwrite<float[]>(ring);
    }
}

ClipStream::~ClipStream() {
    if (stock_) stock_->give_back(std::move(ring_), mask_ + 1);
}

bool ClipStream::filled_ahead() const {
    const std::uint64_t w = std::min(wanted_.load(std::memory_order_seq_cst), frames_);
    const std::uint64_t b = begin_.load(std::memory_order_acquire);
    const std::uint64_t e = end_.load(std::memory_order_acquire);
    return w >= b && w <= e && (e >= frames_ || e - w + piece_ > mask_ + 1);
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
    // As much again as is ready ahead of the claim, from one device block up to a piece: the
    // frames just after a start are ready soon, and the lead doubles until it is a piece's.
    const std::uint64_t n = std::min({piece_, std::max(e - w, kFirstPieceFrames), frames_ - e});
    const std::uint64_t next_begin = e + n > ring ? e + n - ring : 0;
    if (next_begin > b) {
        begin_.store(next_begin, std::memory_order_seq_cst);
        if (wanted_.load(std::memory_order_seq_cst) < next_begin) return true;
    }
    // A piece that does not wrap is rendered in the ring itself: the range's start is past the
    // frames it writes over, so nobody reads them. One that wraps goes through scratch pieces,
    // grown as the pieces grow.
    const std::uint64_t at = e & mask_;
    const bool in_place = at + n <= ring;
    if (!in_place)
        for (std::vector<float>& scratch : scratch_)
            if (scratch.size() < n) scratch.resize(n);
    const std::span<float> left(in_place ? ring_[0].get() + at : scratch_[0].data(), n);
    const std::span<float> right(in_place ? ring_[1].get() + at : scratch_[1].data(), n);
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    render_(e, left, right);
    if (!in_place)
        for (std::uint64_t i = 0; i < n; ++i) {
            std::atomic_ref<float>(ring_[0][(e + i) & mask_])
                .store(left[i], std::memory_order_relaxed);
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

std::shared_ptr<StreamFeeder> StreamFeeder::start() {
    return std::shared_ptr<StreamFeeder>(new StreamFeeder());
}

StreamFeeder::StreamFeeder()
    : stock_(std::make_shared<StreamStock>(ClipStream::kRingFrames)), thread_([this] { run(); }) {}

StreamFeeder::~StreamFeeder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::shared_ptr<StreamFeed> StreamFeeder::feed(std::vector<std::shared_ptr<ClipStream>> streams) {
    auto feed = std::make_shared<StreamFeed>(shared_from_this());
    bool asleep = false;
    {
        const std::lock_guard lock(mutex_);
        feeds_.emplace_back(feed.get(), std::move(streams));
        asleep = asleep_;
    }
    // A thread that looks again within milliseconds is let be: the first block rendered at
    // load lasts longer than that.
    if (asleep) wake_.notify_all();
    return feed;
}

void StreamFeeder::drop(const StreamFeed* feed) {
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(feeds_, [&](const auto& entry) { return entry.first == feed; });
    }
    // The pass that may still hold the streams ends before this returns.
    const std::lock_guard pass(pass_);
}

void StreamFeeder::run() {
    pthread_setname_np(pthread_self(), "lumora-feeder");
    std::vector<std::shared_ptr<ClipStream>> streams;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::unique_lock pass(pass_);
        streams.clear();
        for (const auto& entry : feeds_)
            streams.insert(streams.end(), entry.second.begin(), entry.second.end());
        lock.unlock();
        bool worked = false;
        for (const std::shared_ptr<ClipStream>& stream : streams) worked = stream->fill() || worked;
        streams.clear();
        pass.unlock();
        if (!worked) worked = stock_->restock();
        lock.lock();
        if (worked) continue;
        // The rings hold many seconds: looking every few milliseconds keeps them ahead.
        if (feeds_.empty()) {
            asleep_ = true;
            wake_.wait(lock, [&] { return stopping_ || !feeds_.empty(); });
            asleep_ = false;
        } else
            wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace audio
