#pragma once
// The run of one export over an encoder session: after the start, the frame loop with the sound
// pump between frames (or, with multi-pass encoding, the pass loop that runs the frame loop over
// each pass's ranges), then the remaining sound, then the end of the file.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <utility>

#include "base/media_error.hpp"
#include "export/encoder_session.hpp"
#include "media/movie_writer.hpp"

namespace media {

using WriterClock = std::function<std::chrono::steady_clock::time_point()>;

// Without a frame or a chunk of sound appended for this long the encoder counts as stalled;
// without its next pass for this long as stuck.
inline constexpr std::chrono::seconds writer_stall_limit{60};
// A pass loop ends after this many passes.
inline constexpr std::uint32_t max_encoding_passes = 8;

// The frames [first, end) of an export of `count` frames at `rate` that `range` covers: its
// start times the rate rounded down, its end rounded up, both within 0 ... count.
std::pair<std::int64_t, std::int64_t> pass_frames(const PassRange& range, FrameRate rate,
                                                  std::int64_t count);

// The share of the progress bar that pass `pass` (from 0) takes: 0.5 for the first, 0.25 for
// every later one. The bar runs on from where the earlier passes left it, never beyond its end.
double pass_weight(std::uint32_t pass);

// Runs the export and returns how many encoding passes ran (1 in one pass, at most 8).
// Progress goes up to 0.98; the caller reports the completion. Failures of the sources and of
// the session are returned unchanged; the run's own are Timeout "the encoder stopped accepting
// data" (no frame or sound progress over the stall limit), "the encoder did not start the next
// pass" (no next pass over the stall limit), Encode "the encoder went away" (the pass signals
// closed), Invalid "a frame is {w} x {h}, the export {w} x {h}" and "the frame is shorter than
// its size", and Cancelled when the sink says so.
std::expected<std::uint32_t, base::MediaError> run_writer(
    EncoderSession& session, const MovieWriterSettings& settings, ProgressSink& progress,
    FrameSource* frames, SoundSource* sound,
    const WriterClock& clock = std::chrono::steady_clock::now);

}  // namespace media
