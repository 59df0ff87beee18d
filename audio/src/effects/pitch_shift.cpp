/*
 * Shifts pitch by passing blocks through a Stretcher, interleaving the separate channels before
 * each call and splitting them again afterwards. The work buffers are sized once for the largest
 * block, and process reuses them.
 */
#include "pitch_shift.hpp"

#include <algorithm>

namespace audio {

PitchShiftProcessor::PitchShiftProcessor(const document::PitchShift& s, float sample_rate,
                                         std::size_t channels)
    : AudioProcessor(sample_rate),
      settings_(s),
      channels_(channels),
      stretcher_(Stretcher::create(channels, sample_rate)),
      work_in_(Stretcher::kMaxBlock * channels, 0.0f),
      work_out_(Stretcher::kMaxBlock * channels, 0.0f) {
    // The transposition is set before prepare(); later changes through set_param do not prepare
    // again.
    stretcher_->set_transpose_semitones(transposition(), 0);
    stretcher_->prepare();
}

// 2 semitones and 50 cents give 2.5; with both parts clamped the sum stays within 25 either way.
float PitchShiftProcessor::transposition() const {
    return std::clamp(settings_.cents, -100.0f, 100.0f) / 100 +
           std::clamp(settings_.semitones, -24.0f, 24.0f);
}

bool PitchShiftProcessor::set_param(std::uint64_t id, float value) {
    if (!assign_param(settings_, id, value)) return false;
    stretcher_->set_transpose_semitones(transposition(), 0);
    return true;
}

void PitchShiftProcessor::process(std::span<float* const> channels, std::uint64_t start,
                                  std::uint64_t end) {
    // With too few channels the audio is left untouched; channels beyond channels_ are not
    // processed either.
    if (channels.size() < channels_ || start >= end) return;
    const std::size_t c = channels_;
    for (std::uint64_t p = start; p < end; p += Stretcher::kMaxBlock) {
        // The last block may be shorter than kMaxBlock, and only its k frames are copied in and
        // out.
        const std::size_t k = std::min<std::uint64_t>(Stretcher::kMaxBlock, end - p);
        for (std::size_t j = 0; j < k; ++j)
            for (std::size_t i = 0; i < c; ++i) work_in_[j * c + i] = channels[i][p + j];
        stretcher_->process(work_in_.data(), k, work_out_.data());
        ++calls_;
        for (std::size_t j = 0; j < k; ++j)
            for (std::size_t i = 0; i < c; ++i) channels[i][p + j] = work_out_[j * c + i];
    }
}

}  // namespace audio
