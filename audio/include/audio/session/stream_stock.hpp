#pragma once
// Parts of clip streams made ahead, so that loading a stream for a Play neither allocates its
// ring nor makes its resampler or its stretcher: rings of one size whose pages are touched
// already, resamplers for each pair of rates and channel count that a stream has converted
// between, and stretchers for each rate, channel count and ratio that a stream has stretched
// (and pitch scale) by. A part taken is made again by `restock`, which the feeder's thread calls
// while it has nothing to render; a stream's ring comes back to the stock as the stream goes. A
// stocked part is as a new one: a resampler that has converted nothing, a stretcher that has
// stretched nothing, a ring whose frames nobody reads before writing them. Any thread.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "audio/effects/stretch_stream.hpp"
#include "audio/session/latest_parts.hpp"

struct soxr;

namespace audio {

struct SoxrDelete {
    void operator()(soxr* resampler) const;
};
using Resampler = std::unique_ptr<soxr, SoxrDelete>;

// soxr's high-quality float resampler from `from` Hz to `to` Hz over `channels` (neither
// rate 0); none when it cannot be made.
Resampler make_resampler(std::uint32_t from, std::uint32_t to, unsigned channels);

// A stream's two sides of ring frames.
using StreamRing = std::array<std::unique_ptr<float[]>, 2>;

class StreamStock {
  public:
    // Rings held back from streams that went, beyond the one kept ready.
    static constexpr std::size_t kKeptRings = 2;
    // Pairs of rates whose resamplers are kept ready, the latest used.
    static constexpr std::size_t kKeptRates = 8;
    // Ratios whose stretchers are kept ready, the latest used (one holds a few megabytes).
    static constexpr std::size_t kKeptRatios = 4;

    // Stocks rings of `ring_frames` frames a side.
    explicit StreamStock(std::uint64_t ring_frames)
        : ring_frames_(ring_frames), resamplers_(kKeptRates), stretchers_(kKeptRatios) {}

    // A ring of `frames` a side: a stocked one when it is of the stock's size (from then on
    // one is kept ready), else a new one.
    StreamRing take_ring(std::uint64_t frames);
    // Keeps a ring of `frames` a side for the next stream while fewer than kKeptRings are
    // ready, else lets it go.
    void give_back(StreamRing ring, std::uint64_t frames);
    // A resampler as `make_resampler` makes, a stocked one when there is one; from then on
    // one for these rates is kept ready.
    Resampler take_resampler(std::uint32_t from, std::uint32_t to, unsigned channels);
    // A stretcher as `StretchStream::make_engine` makes, a stocked one when there is one; from
    // then on one for this rate, channel count, ratio and pitch scale is kept ready.
    StretchStream::MadeEngine take_stretcher(std::uint32_t rate, unsigned channels, double ratio,
                                             double pitch_scale = 1);

    // Makes one part that is wanted and not ready; false when there is none.
    bool restock();

    std::size_t rings_ready() const;
    std::size_t resamplers_ready(std::uint32_t from, std::uint32_t to, unsigned channels) const;
    std::size_t stretchers_ready(std::uint32_t rate, unsigned channels, double ratio,
                                 double pitch_scale = 1) const;

  private:
    using RateKey = std::tuple<std::uint32_t, std::uint32_t, unsigned>;
    using RatioKey = std::tuple<std::uint32_t, unsigned, double, double>;

    StreamRing new_ring() const;

    std::uint64_t ring_frames_;
    mutable std::mutex mutex_;
    std::vector<StreamRing> rings_;
    bool ring_wanted_ = false;
    LatestParts<RateKey, Resampler> resamplers_;
    LatestParts<RatioKey, StretchStream::MadeEngine> stretchers_;
};

}  // namespace audio
