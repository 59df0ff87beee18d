#include "audio/session/resample_stream.hpp"

#include <soxr.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "audio/session/resample.hpp"

namespace audio {

namespace {

// Input frames given to the resampler at a time: at most, and at least beyond those the frames
// wanted map to.
constexpr std::uint64_t kFeedFrames = 4096;
constexpr std::uint64_t kLeastFeedFrames = 256;
// A window further past what was made than this starts the resampler again.
constexpr std::uint64_t kJumpFrames = 8 * ResampleStream::kWarmFrames;

}  // namespace

ResampleStream::ResampleStream(std::vector<std::span<const float>> channels, std::uint32_t from,
                               std::uint32_t to, std::shared_ptr<StreamStock> stock)
    : in_(std::move(channels)), from_(from), to_(to), stock_(std::move(stock)) {
    if (in_.size() > 2) in_.resize(2);
    const std::uint64_t length = in_.empty() ? 0 : in_[0].size();
    frames_ = resampled_frames(length, from_, to_);
    const std::uint64_t common = std::gcd(std::uint64_t(from_), std::uint64_t(to_));
    in_period_ = from_ / common;
    out_period_ = to_ / common;
    held_.resize(in_.size());
    scratch_.resize(in_.size());
    start_at(0);
}

void ResampleStream::start_at(std::uint64_t frame) {
    // The resampler starts at a whole period so that its phase is the whole conversion's.
    const std::uint64_t periods = frame > kWarmFrames ? (frame - kWarmFrames) / out_period_ : 0;
    const std::uint64_t length = in_.empty() ? 0 : in_[0].size();
    fed_ = std::min(periods * in_period_, length);
    // What it makes before `frame` is let go as it comes.
    held_first_ = frame;
    drop_ = frame - periods * out_period_;
    flushed_ = false;
    for (auto& channel : held_) channel.clear();
    const unsigned channels = unsigned(in_.size());
    resampler_.reset();
    if (!in_.empty())
        resampler_ = stock_ ? stock_->take_resampler(from_, to_, channels)
                            : make_resampler(from_, to_, channels);
}

void ResampleStream::convert_until(std::uint64_t frame) {
    const auto made = [&] { return held_first_ + (held_.empty() ? 0 : held_[0].size()); };
    const std::uint64_t length = in_.empty() ? 0 : in_[0].size();
    while (made() < frame) {
        std::size_t done_out = 0;
        if (resampler_ && !(flushed_ && fed_ >= length)) {
            // No more input than the frames still wanted take (the resampler's delay asks for
            // another feed), so that a first window comes soon.
            const std::uint64_t wanted = (frame - made()) * from_ / to_ + kLeastFeedFrames;
            const std::uint64_t n = std::min({kFeedFrames, wanted, length - fed_});
            // Room for what the feed makes and some of what the resampler holds, grown as the
            // feeds grow, so that a first window touches no more than it makes.
            const std::size_t room = std::size_t(n * to_ / from_ + kLeastFeedFrames);
            std::array<const float*, 2> in_ptrs{};
            std::array<float*, 2> out_ptrs{};
            for (std::size_t c = 0; c < in_.size(); ++c) {
                if (scratch_[c].size() < room) scratch_[c].resize(room);
                in_ptrs[c] = in_[c].data() + fed_;
                out_ptrs[c] = scratch_[c].data();
            }
            std::size_t done_in = 0;
            soxr_process(resampler_.get(), n > 0 ? in_ptrs.data() : nullptr, n, &done_in,
                         out_ptrs.data(), scratch_[0].size(), &done_out);
            fed_ += done_in;
            if (n == 0 && done_out == 0) flushed_ = true;
        } else {
            flushed_ = true;
        }
        const std::size_t dropped = std::size_t(std::min<std::uint64_t>(drop_, done_out));
        drop_ -= dropped;
        for (std::size_t c = 0; c < in_.size(); ++c)
            held_[c].insert(held_[c].end(), scratch_[c].begin() + std::ptrdiff_t(dropped),
                            scratch_[c].begin() + std::ptrdiff_t(done_out));
        if (flushed_ && done_out == 0) {
            // The resampler has no more: the rest of the length is silence.
            const std::uint64_t end = std::max(frame, made());
            for (auto& channel : held_) channel.resize(std::size_t(end - held_first_), 0.0f);
            drop_ = 0;
        }
    }
}

void ResampleStream::make(std::uint64_t first, std::uint64_t last) {
    last = std::min(last, frames_);
    first = std::min(first, last);
    const std::uint64_t made = held_first_ + (held_.empty() ? 0 : held_[0].size());
    if (first < held_first_ || first > made + kJumpFrames) start_at(first);
    if (first > held_first_) {
        const std::uint64_t done =
            std::min<std::uint64_t>(first - held_first_, held_.empty() ? 0 : held_[0].size());
        for (auto& channel : held_)
            channel.erase(channel.begin(), channel.begin() + std::ptrdiff_t(done));
        held_first_ += done;
    }
    convert_until(last);
}

std::span<const float> ResampleStream::held(std::size_t channel) const {
    if (held_.empty()) return {};
    return held_[std::min(channel, held_.size() - 1)];
}

}  // namespace audio
