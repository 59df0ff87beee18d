#pragma once
// The stereo sound of one long pre-rendered clip, rendered a piece at a time just ahead of
// where it plays into a ring of frames that the render thread reads, so that playback starts
// without rendering the whole clip and holds only the ring. The render thread says where it
// reads; a feeder thread renders ahead of that, and starts again from there after a jump.
// Frames not rendered yet play as silence.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "audio/session/stream_stock.hpp"

namespace audio {

class ClipStream {
  public:
    // Renders clip frames [first, first + left.size()) into `left` and `right`.
    using Render =
        std::function<void(std::uint64_t first, std::span<float> left, std::span<float> right)>;

    static constexpr std::uint64_t kRingFrames = std::uint64_t(1) << 20;
    static constexpr std::uint64_t kPieceFrames = std::uint64_t(1) << 14;
    // The piece of a stream that stretches as it goes, whose render is several times faster
    // than it plays yet far slower than a read, so that the feeder moves on to the other streams
    // often.
    static constexpr std::uint64_t kStretchedPieceFrames = 4096;
    // The least a fill renders (a device block), where the render has just started.
    static constexpr std::uint64_t kFirstPieceFrames = 1024;

    // `frames` of clip at `sample_rate`, rendered by `render`; the ring and the piece are
    // rounded up to powers of two, the piece held to a quarter of the ring. The ring comes from
    // `stock` when one is given, and goes back to it with the stream.
    ClipStream(std::uint64_t frames, std::uint32_t sample_rate, Render render,
               std::uint64_t ring_frames = kRingFrames, std::uint64_t piece_frames = kPieceFrames,
               std::shared_ptr<StreamStock> stock = nullptr);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    std::uint64_t frames() const { return frames_; }
    std::uint32_t sample_rate() const { return sample_rate_; }

    // Render thread: the clip frames [from, to) are about to be read; gives the part of them
    // that is rendered, which stays readable until the next claim. Takes no lock, allocates
    // nothing.
    std::pair<std::uint64_t, std::uint64_t> claim(std::uint64_t from, std::uint64_t to);
    // A sample of a claimed frame; channel 0 or 1.
    float sample(std::size_t channel, std::uint64_t frame) const {
        return std::atomic_ref<float>(ring_[channel][frame & mask_])
            .load(std::memory_order_relaxed);
    }
    // Whether the ring is rendered as far ahead of the last claim as it goes, or to the end.
    bool filled_ahead() const;
    // Claims that found none of their frames rendered.
    std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // The end of the frames rendered so far.
    std::uint64_t rendered_to() const { return end_.load(std::memory_order_acquire); }

    // Feeder: renders on ahead of the last claim, starting again at the claim when it lies
    // outside what is rendered: as many frames as are ready ahead of the claim, at least
    // kFirstPieceFrames and at most a piece; false when the ring is as far ahead as it goes or
    // the clip is rendered to its end.
    bool fill();
    // Renders from `frame` on until `count` frames are ready there (or the clip ends): the
    // start of playback, before the render thread reads.
    void fill_from(std::uint64_t frame, std::uint64_t count);

  private:
    std::uint64_t frames_;
    std::uint32_t sample_rate_;
    Render render_;
    std::uint64_t mask_;
    std::uint64_t piece_;
    std::shared_ptr<StreamStock> stock_;
    // Left as allocated (or as the last stream left it) until rendered into: only rendered
    // frames are read, so starting a stream neither clears nor touches the whole ring.
    StreamRing ring_;
    std::vector<float> scratch_[2];         // a piece that wraps round the ring, before it goes in
    std::atomic<std::uint64_t> wanted_{0};  // the first frame of the last claim
    std::atomic<std::uint64_t> begin_{0};   // rendered frames are [begin_, end_)
    std::atomic<std::uint64_t> end_{0};
    std::atomic<std::uint64_t> underruns_{0};
};

class StreamFeed;

// The thread that keeps clip streams rendered ahead ("lumora-feeder"), made once beside the
// engine so that a Play starts none, and the stock of stream parts that it makes again while
// it has nothing to render; it sleeps while it feeds nothing and the stock lacks nothing, and
// while it feeds streams that are rendered ahead looks again every few milliseconds, when it
// also finds new feeds (a feed wakes it only from its sleep). Joined
// when the last of its owner and its feeds is destroyed, which must not happen on the render
// thread.
class StreamFeeder : public std::enable_shared_from_this<StreamFeeder> {
  public:
    static std::shared_ptr<StreamFeeder> start();
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    // Keeps `streams` rendered ahead as long as the feed lives; once the feed is destroyed the
    // thread touches them no more.
    std::shared_ptr<StreamFeed> feed(std::vector<std::shared_ptr<ClipStream>> streams);
    // The parts that streams fed here take, of rings of ClipStream::kRingFrames.
    const std::shared_ptr<StreamStock>& stock() const { return stock_; }

  private:
    friend class StreamFeed;
    StreamFeeder();
    void run();
    void drop(const StreamFeed* feed);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<const StreamFeed*, std::vector<std::shared_ptr<ClipStream>>>> feeds_;
    std::mutex pass_;  // held by the thread while it fills
    bool stopping_ = false;
    bool asleep_ = false;  // waiting for a feed, not looking again by itself
    std::shared_ptr<StreamStock> stock_;
    std::thread thread_;
};

// Streams a feeder keeps rendered ahead, and the feeder itself, for as long as it lives.
class StreamFeed {
  public:
    explicit StreamFeed(std::shared_ptr<StreamFeeder> feeder) : feeder_(std::move(feeder)) {}
    ~StreamFeed() { feeder_->drop(this); }
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

  private:
    std::shared_ptr<StreamFeeder> feeder_;
};

}  // namespace audio
