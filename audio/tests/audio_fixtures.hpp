#pragma once
// Sound fixtures made by ffmpeg in a folder of the test process, and what ffmpeg and ffprobe
// answer about them.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/json_value.hpp"
#include "base/media_error.hpp"

namespace base {
// Test failures show audio errors by their debug form.
inline void PrintTo(const AudioError& e, std::ostream* out) {
    *out << e.debug();
}
}  // namespace base

namespace audio::testing {

// The folder of this process's fixtures, removed when the process ends.
const std::filesystem::path& fixture_folder();

// The shell form of a path.
std::string quoted(const std::filesystem::path& path);

// Runs a shell command and gives its standard output; fails the test when it exits non-zero.
std::string run(const std::string& command);

// The lavfi input of the test sound: per channel a 997 Hz sine plus pink noise of its own seed,
// `seconds` long at `rate`, as `-f lavfi -i ...` arguments. channels is 1, 2 or 6 (5.1).
std::string test_sound(std::uint32_t rate, int channels, double seconds);

// The file `name` in the fixture folder, made once by `ffmpeg -y {args} {file}`.
std::filesystem::path ffmpeg_fixture(const std::string& name, const std::string& args);

// The file's default sound track as ffmpeg decodes it to interleaved f32 (no -ar, no -ac);
// `before_input` goes ahead of -i (a decoder choice such as "-c:a libopus").
std::vector<float> ffmpeg_samples(const std::filesystem::path& file,
                                  const std::string& before_input = "");

// ffprobe's JSON for `arguments` (such as "-show_streams").
base::JsonValue ffprobe_json(const std::filesystem::path& file, const std::string& arguments);

// The file's bytes, and writing them back out under a new name in the fixture folder.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
std::filesystem::path write_fixture(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes);

}  // namespace audio::testing
