/*
 * Chooses, block by block, between the clip's written frames and the live stretch, and crossfades
 * once at the change. The returned callable carries its state from call to call: `next` detects a
 * jump, and `stretching` keeps a run on the stretch once it has switched.
 */
#include "written_then_stretched.hpp"

#include <algorithm>
#include <vector>

namespace audio {

namespace {

struct Handover {
    std::shared_ptr<const media::RenderFiles::Reader> written;
    ClipStream::Render stretched;
    bool stretching = false;
    std::uint64_t next = 0;  // the frame after the last render
    std::vector<float> fade_left, fade_right;

    void render(std::uint64_t first, std::span<float> left, std::span<float> right) {
        const std::uint64_t n = left.size();
        const std::uint64_t whole = written->whole_frames();
        // A jump drops the latch, so the test below is made afresh. `next` starts at 0, so a first
        // read from frame 0 counts as continuous.
        if (first != next) stretching = false;
        next = first + n;
        // With 10000 frames written of a longer clip and blocks of 512, the file serves reads
        // starting up to frame 8464, since 8464 + 512 + 1024 = 10000.
        if (!stretching &&
            (whole >= written->frames() || first + n + stretch_take_over_frames <= whole)) {
            written->read(first, left, right);
            return;
        }
        const bool takes_over = !stretching;
        stretching = true;
        stretched(first, left, right);
        if (!takes_over || first >= whole) return;
        // Faded in over the written frames it shares with the stretch written.
        const std::size_t fade =
            std::min<std::uint64_t>({stretch_take_over_frames, n, whole - first});
        fade_left.resize(fade);
        fade_right.resize(fade);
        written->read(first, fade_left, fade_right);
        for (std::size_t i = 0; i < fade; ++i) {
            // The weight stays strictly between 0 and 1: a fade of 4 frames uses 0.2, 0.4, 0.6 and
            // 0.8.
            const float w = float(i + 1) / float(fade + 1);
            left[i] = fade_left[i] + (left[i] - fade_left[i]) * w;
            right[i] = fade_right[i] + (right[i] - fade_right[i]) * w;
        }
    }
};

}  // namespace

ClipStream::Render written_then_stretched(std::shared_ptr<const media::RenderFiles::Reader> written,
                                          ClipStream::Render stretched) {
    auto handover = std::make_shared<Handover>();
    handover->written = std::move(written);
    handover->stretched = std::move(stretched);
    return [handover](std::uint64_t first, std::span<float> left, std::span<float> right) {
        handover->render(first, left, right);
    };
}

}  // namespace audio
