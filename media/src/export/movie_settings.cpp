/*
 * Turns a preset, the user's choices and the sequence's picture into the settings the writer uses.
 * The preset's values go in first and explicit choices then replace them, so the order of the
 * steps matters.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/frame_time.hpp"
#include "media/movie_writer_settings.hpp"

namespace media {
namespace {

// The sequence's rate, or the preset's highest rate when the sequence runs faster; NTSC rates
// (over 1001) stay NTSC.
FrameRate capped_rate(FrameRate rate, std::optional<std::uint32_t> max_rate) {
    if (!max_rate || rate.den == 0) return rate;
    const std::uint32_t p = *max_rate;
    // The margin of 0.01 keeps rounding from triggering the cap. With a cap of 30, 30000/1001
    // (29.97) stays, while 60000/1001 (59.94) goes on and becomes 30000/1001 below.
    if (!(double(rate.num) / double(rate.den) > double(p) + 0.01)) return rate;
    if (rate.den == 1001) {
        const std::uint64_t num = std::uint64_t{p} * 1000;
        if (num == 0) return rate;
        const std::uint64_t g = std::gcd(num, std::uint64_t{1001});
        const double value = double(num) / 1001.0;
        if (value < 0.01 || value > 1000.0) return rate;
        return FrameRate{std::uint32_t(num / g), std::uint32_t(1001 / g)};
    }
    if (p >= 1 && p <= 1000) return FrameRate{p, 1};
    return rate;
}

std::uint32_t even_side(std::uint32_t side) {
    // The minimum is applied first, then the lowest bit is cleared: 1081 gives 1080 and 5 gives
    // 16.
    return std::max<std::uint32_t>(side, 16) & ~std::uint32_t{1};
}

}  // namespace

std::int64_t MovieWriterSettings::frame_count() const {
    if (video == VideoMode::None) return 0;
    return base::frame_count(duration, frame_rate.num, frame_rate.den);
}

MovieWriterSettings resolve_movie_settings(const ExportPreset& preset,
                                           const ExportPresetAlias& choice,
                                           const SequencePicture& sequence, base::Time duration) {
    MovieWriterSettings s;
    s.frame_rate = capped_rate(sequence.rate, preset.max_frame_rate);
    s.source_colour =
        ColourInfo{false, YCbCrMatrix::Bt709, ColourPrimaries::Bt709, TransferCurve::Bt709};
    s.sound = preset.sound;
    s.container = preset.container;
    s.duration = duration;
    // A sound-only preset ends here, so size, codec and bit rate choices have no effect on it.
    if (!preset.codec) {
        s.video = VideoMode::None;
        return s;
    }
    s.codec = *preset.codec;
    const PictureSize size = preset.size.value_or(PictureSize{sequence.width, sequence.height});
    s.width = even_side(size.width);
    s.height = even_side(size.height);
    if (preset.video_bit_rate) {
        const double fps =
            s.frame_rate.den == 0 ? 0.0 : double(s.frame_rate.num) / double(s.frame_rate.den);
        // Preset rates hold up to 30 frames a second and grow in proportion above that: 12000
        // stays 12000 at 24 but becomes 24000 at 60.
        const double kbps = std::round(double(*preset.video_bit_rate) * std::max(1.0, fps / 30.0));
        s.video = VideoMode::BitRate;
        s.bit_rate =
            std::max<std::uint32_t>(100, static_cast<std::uint32_t>(std::min(kbps, 4294967295.0)));
    } else {
        s.video = VideoMode::Quality;
    }
    // Chosen sizes are taken as they are, without the rounding above; `check_movie_settings`
    // refuses odd ones.
    if (choice.size) {
        s.width = choice.size->width;
        s.height = choice.size->height;
    }
    if (choice.codec) s.codec = *choice.codec;
    if (choice.bit_rate) {
        // A chosen bit rate also switches a preset that encodes by quality over to a bit rate.
        s.video = VideoMode::BitRate;
        s.bit_rate = *choice.bit_rate;
    }
    return s;
}

}  // namespace media
