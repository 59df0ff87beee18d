#pragma once
// Make Loud and Equal Loudness: the selected sound clips measured in the background, then their
// volumes changed in one undo step on the tab and sequence they were measured in.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/decode/clip_loudness.hpp"
#include "document/edit/clip_gains.hpp"
#include "vantor_app/editor/results/clip_timing.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

enum class LoudnessMode : std::uint8_t { normalise, match };

// No clip is raised past this peak.
inline constexpr double loudness_peak_ceiling_db = -1.0;
// Make Loud leaves a clip alone whose peak is at or below this: silence is not raised.
inline constexpr double silent_peak_db = -60.0;

// The volume changes in measurement order. Normalise: -1 dB - peak for each clip with a measured
// loudness and a peak above -60 dB. Match: the reference is the upper middle of the measured
// loudness values; each measured clip gets reference - loudness, held below the peak ceiling.
// None when there is nothing to change by ("The loudness could not be measured.").
std::optional<std::vector<document::edit::GainChange>> loudness_gain_changes(
    std::span<const audio::LoudnessResult> measured, LoudnessMode mode);

// What was measured: the tab, the sequence in view and each clip as it was.
struct LoudnessRequest {
    DocumentId document = 0;
    std::uint64_t sequence = 0;
    LoudnessMode mode = LoudnessMode::normalise;
    std::vector<ClipTiming> clips;
};

// Measures the selected sound clips of the tab in view ("Select a sound clip first." without
// any) off the main thread, then applies the gains.
void start_loudness_job(EditorCx& cx, LoudnessMode mode);

// The changes committed as "Make loud" or "Equal loudness" on the request's tab when its
// sequence is still in view there; a clip moved, trimmed or retimed since it was measured keeps
// its volume. A closed tab drops the result.
void apply_loudness_gains(EditorCx& cx, const LoudnessRequest& request,
                          std::span<const audio::LoudnessResult> measured);

}  // namespace vantor_app::editor
