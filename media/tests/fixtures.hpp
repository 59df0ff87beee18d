#pragma once
// Media fixtures made with ffmpeg in a temporary folder of the test process, and ffprobe's
// answers about them.

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/media_error.hpp"

namespace base {
// Test failures show media errors by their debug form.
inline void PrintTo(const MediaError& e, std::ostream* out) {
    *out << e.debug();
}
}  // namespace base

namespace media::testing {

// The folder of this process's fixtures, removed when the process ends.
const std::filesystem::path& fixture_folder();

// Runs a shell command; its standard output, or fails the test when it exits non-zero.
std::string run(const std::string& command);

// The file `name` in the fixture folder, made once by `ffmpeg -y {args} {file}` (quiet).
std::filesystem::path ffmpeg_fixture(const std::string& name, const std::string& args);

// A copy of `movie` (an MP4 with one track) named `name` whose sample table counts no samples:
// FFmpeg opens it, complaining, and has no index to seek by.
std::filesystem::path without_samples(const std::filesystem::path& movie, const std::string& name);

// ffprobe's "flat" keys and values (quotes removed) for -show_streams -show_format.
std::map<std::string, std::string> ffprobe(const std::filesystem::path& file);

}  // namespace media::testing
