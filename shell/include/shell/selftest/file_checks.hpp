#pragma once
// The self-test's file checks: files written from the demo project and read back, and their
// judges.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/selftest/frame_stages.hpp"
#include "shell/selftest/runner.hpp"

namespace shell::selftest {

// "Frame as PNG, save and open, SRT and FCPXML" and "Export a second of video".
CheckResult check_files(const FrameStages& stages);
CheckResult check_export(const FrameStages& stages);

// At least four bytes beginning 0x89 'P' 'N' 'G', else "the frame is not a PNG".
CheckResult judge_frame_file(const std::vector<std::uint8_t>& bytes);
// As many cues read as written, at least one, the first texts equal, else "the captions did not
// come back".
CheckResult judge_captions(const std::vector<std::string>& written,
                           const std::vector<std::string>& read);
// At least one video track and 0.8 s <= d < 1.3 s, else "the film has {n} pictures and lasts
// {d} s".
CheckResult judge_film(std::size_t video_tracks, double seconds);

}  // namespace shell::selftest
