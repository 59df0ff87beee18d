/*
 * Sets up the stream a clip plays from. window_reads supplies the window's frames at the graph's
 * rate, by plain copy or through a ResampleStream, and a ClipStream pulls them, by way of a
 * StretchStream when the clip is stretched or pitched. The closures hold shared pointers to what
 * they read, so the sound and the converters last as long as the closures do.
 */
#include "audio/session/prepared_stream.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "audio/effects/stretch_stream.hpp"
#include "audio/effects/stretcher.hpp"
#include "audio/session/resample_stream.hpp"

namespace audio {

namespace {

// Frames [first, first + count) of the window at the graph's rate into `channels` (one or two).
using WindowReads = StretchStream::Input;

// window.start and window.end count source frames and must lie within the sound, which needs at
// least one channel.
WindowReads window_reads(media::SharedAudio source, const ClipWindow& window, FrameRates rates,
                         std::shared_ptr<StreamStock> stock) {
    std::vector<std::span<const float>> channels;
    for (std::size_t c = 0; c < std::min<std::size_t>(source->channels.size(), 2); ++c)
        channels.push_back(std::span<const float>(source->channels[c])
                               .subspan(window.start, window.end - window.start));
    const std::uint32_t r = std::max<std::uint32_t>(source->sample_rate, 1);
    // The closure keeps source because the spans point into its samples. A mono sound fills both
    // outputs, as the index stops at the last channel.
    if (r == rates.graph)
        return [source = std::move(source), channels](
                   std::uint64_t first, std::span<float* const> out, std::size_t count) {
            for (std::size_t c = 0; c < out.size(); ++c)
                std::copy_n(
                    channels[std::min(c, channels.size() - 1)].begin() + std::ptrdiff_t(first),
                    count, out[c]);
        };
    auto converter =
        std::make_shared<ResampleStream>(std::move(channels), r, rates.graph, std::move(stock));
    return [source = std::move(source), converter](std::uint64_t first, std::span<float* const> out,
                                                   std::size_t count) {
        converter->make(first, first + count);
        // make can leave earlier frames held when first skips a little ahead: with frames made up
        // to 1000, a read from 1500 starts 500 into what is held.
        const std::uint64_t at = first - converter->held_first();
        for (std::size_t c = 0; c < out.size(); ++c)
            std::copy_n(converter->held(c).begin() + std::ptrdiff_t(at), count, out[c]);
    };
}

}  // namespace

// Stretch and pitch scale are judged by their product, so one can make up for the other: a stretch
// of 0.5 with a scale of 2 counts as 1. The limit itself passes.
bool streams_stretch_of(const SessionClip& clip) {
    return clip.stretch * pitch_scale(clip.pitch) >= kFinestShrink;
}

std::shared_ptr<ClipStream> stream_prepared_sound(const SessionClip& clip,
                                                  media::SharedAudio source,
                                                  const ClipWindow& window, FrameRates rates,
                                                  std::shared_ptr<StreamStock> stock) {
    // Has to be read before source is moved into window_reads.
    const std::size_t channels = std::min<std::size_t>(source->channels.size(), 2);
    WindowReads reads = window_reads(std::move(source), window, rates, stock);
    if (clip.stretch == 1 && clip.pitch == 0)
        return std::make_shared<ClipStream>(
            window.frames, rates.graph,
            [reads](std::uint64_t first, std::span<float> left, std::span<float> right) {
                float* const out[] = {left.data(), right.data()};
                reads(first, out, left.size());
            },
            ClipStream::kRingFrames, ClipStream::kPieceFrames, std::move(stock));
    // A one-channel sound is stretched as one channel and played on both sides.
    const double scale = pitch_scale(clip.pitch);
    const double ratio = StretchStream::ratio(window.converted, window.frames);
    std::shared_ptr<StretchStream> stretch = StretchStream::create(
        channels, float(rates.graph), window.converted, window.frames, std::move(reads),
        stock ? stock->take_stretcher(rates.graph, unsigned(channels), ratio, scale) : nullptr,
        scale);
    return std::make_shared<ClipStream>(
        window.frames, rates.graph,
        [stretch, channels](std::uint64_t first, std::span<float> left, std::span<float> right) {
            float* const out[] = {left.data(), right.data()};
            // One channel means one output pointer, so right is not written until the copy below
            // fills it from left.
            stretch->render(first, std::span(out, channels), left.size());
            if (channels == 1) std::ranges::copy(left, right.begin());
        },
        ClipStream::kRingFrames, ClipStream::kStretchedPieceFrames, std::move(stock));
}

}  // namespace audio
