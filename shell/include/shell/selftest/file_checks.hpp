#pragma once
// The self-test's file checks: files written from the demo project and read back, and their
// judges.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/selftest/frame_stages.hpp"
#include "shell/selftest/runner.hpp"

namespace shell::selftest {

// "Frame as PNG, save and open, SRT and FCPXML" and "Export a second of video". The export
// check adds a cue inside the exported second (add_exported_cue), exports with the captions
// burned in, judges the film, then judges the film's picture at `exported_cue_seen` against
// the export's frame with and without the captions (judge_cue_drawn). Its folder stays only
// when the export or the probe of the film fails.
CheckResult check_files(const FrameStages& stages);
CheckResult check_export(const FrameStages& stages);

// The cue the export check adds, in seconds, and the time its picture is judged at.
inline constexpr double exported_cue_start = 0.25;
inline constexpr double exported_cue_end = 0.95;
inline constexpr double exported_cue_seen = 0.6;

// Adds to the active sequence's captions a cue from `exported_cue_start` to `exported_cue_end`
// holding the demo's first caption line; no active sequence fails with "Nothing".
CheckResult add_exported_cue(document::Project& project);

// The picture the movie shows at `seconds`, B, G, R, A, rows without gaps; the reader's text,
// or "the film has no picture at {seconds} s", when there is none.
std::expected<TestFrame, std::string> read_film_frame(const std::filesystem::path& film,
                                                      double seconds);

// The sequence counts before and after the timeline file was read back.
struct TimelineReopen {
    std::size_t sequences_before = 0;
    std::size_t sequences_after = 0;
};

// The four stages of check_files in `folder`, each judged before the next, the first failure's
// text given: the frame at 3 s as "frame.png"; the project saved as "again.vproj" and opened
// equal; the active sequence's captions as "captions.srt", read back; the active sequence as
// "timeline.fcpxml", read back into `project`. The files stay in the folder.
std::expected<TimelineReopen, std::string> write_and_reopen_files(
    const FrameStages& stages, document::Project& project, const std::filesystem::path& folder);

// At least four bytes beginning 0x89 'P' 'N' 'G', else "the frame is not a PNG".
CheckResult judge_frame_file(const std::vector<std::uint8_t>& bytes);
// As many cues read as written, at least one, the first texts equal, else "the captions did not
// come back".
CheckResult judge_captions(const std::vector<std::string>& written,
                           const std::vector<std::string>& read);
// The project saved and opened again equals the one saved, else "the saved project came back
// different".
CheckResult judge_reopened_project(bool equal);
// One sequence more than before, else "the timeline file did not open as a sequence".
CheckResult judge_timeline(const TimelineReopen& counts);
// At least one video track and 0.8 s <= d < 1.3 s, else "the film has {n} pictures and lasts
// {d} s".
CheckResult judge_film(std::size_t video_tracks, double seconds);
// The caption's pixels (where the frames with and without the captions differ by more than 64
// in blue, green or red) number at least 32, and the film is there on average less than half
// as far from the frame with the captions as from the one without, else "the caption was not
// drawn in the film". Frames of another size than the film's fail with "the film's pictures
// are {w} x {h}, not {w} x {h}".
CheckResult judge_cue_drawn(const TestFrame& film, const TestFrame& with_cue,
                            const TestFrame& without_cue);

}  // namespace shell::selftest
