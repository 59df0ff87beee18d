#include "audio/session/prepared_stream.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "audio/session/resample_stream.hpp"

namespace audio {

std::shared_ptr<ClipStream> stream_prepared_sound(media::SharedAudio source,
                                                  const ClipWindow& window, FrameRates rates,
                                                  std::shared_ptr<StreamStock> stock) {
    std::vector<std::span<const float>> channels;
    for (std::size_t c = 0; c < std::min<std::size_t>(source->channels.size(), 2); ++c)
        channels.push_back(std::span<const float>(source->channels[c])
                               .subspan(window.start, window.end - window.start));
    auto converter = std::make_shared<ResampleStream>(
        std::move(channels), std::max<std::uint32_t>(source->sample_rate, 1), rates.graph, stock);
    ClipStream::Render render = [source = std::move(source), converter](std::uint64_t first,
                                                                        std::span<float> left,
                                                                        std::span<float> right) {
        converter->make(first, first + left.size());
        const std::uint64_t at = first - converter->held_first();
        std::copy_n(converter->held(0).begin() + std::ptrdiff_t(at), left.size(), left.begin());
        std::copy_n(converter->held(1).begin() + std::ptrdiff_t(at), right.size(), right.begin());
    };
    return std::make_shared<ClipStream>(window.frames, rates.graph, std::move(render),
                                        ClipStream::kRingFrames, ClipStream::kPieceFrames,
                                        std::move(stock));
}

}  // namespace audio
