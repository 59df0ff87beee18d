/*
 * Makes sound files for the tests with ffmpeg and reads files back as samples, JSON or raw bytes.
 * The files it makes go into one scratch folder shared by the whole process. test_sound only
 * writes filter arguments, in a form ffmpeg_fixture can take as args. Commands go through run,
 * which records a failed status as a test failure.
 */
#include "audio_fixtures.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/json_parse.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace audio::testing {

// The folder is made on the first call and lives until the process ends, so the returned reference
// stays valid throughout a test.
const std::filesystem::path& fixture_folder() {
    static const base::test::ScratchDir folder;
    return folder.path();
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The failure is not fatal: the caller goes on with whatever output there was, possibly none.
std::string run(const std::string& command) {
    const auto result = base::test::run_command(command);
    if (result.status != 0) ADD_FAILURE() << "failed (" << result.status << "): " << command;
    return result.output;
}

// Every channel gets the same 997 Hz sine plus pink noise with its own fixed seed, so the channels
// differ but repeat from run to run. For two channels, [s0] and [n0] mix into [c0], [s1] and [n1]
// into [c1], and the two are joined.
std::string test_sound(std::uint32_t rate, int channels, double seconds) {
    const std::string r = std::to_string(rate);
    const std::string d = std::to_string(seconds);
    std::string graph =
        "sine=f=997:r=" + r + ":d=" + d + ",volume=0.25,asplit=" + std::to_string(channels);
    for (int c = 0; c < channels; ++c) graph += "[s" + std::to_string(c) + "]";
    for (int c = 0; c < channels; ++c) {
        const std::string k = std::to_string(c);
        // normalize=0 stops amix from scaling its inputs down, so the levels stay as set.
        graph += ";anoisesrc=c=pink:a=0.2:seed=" + std::to_string(c + 7) + ":r=" + r + ":d=" + d +
                 "[n" + k + "];[s" + k + "][n" + k + "]amix=inputs=2:normalize=0[c" + k + "]";
    }
    if (channels == 1) return "-filter_complex '" + graph + ";[c0]anull'";
    graph += ";";
    for (int c = 0; c < channels; ++c) graph += "[c" + std::to_string(c) + "]";
    // Any count but 2 is joined as 5.1 here, so channels has to be 1, 2 or 6.
    graph += "join=inputs=" + std::to_string(channels) +
             ":channel_layout=" + (channels == 2 ? "stereo" : "5.1");
    return "-filter_complex '" + graph + "'";
}

// A file is reused by name alone, so different args need a different name or the earlier sound
// comes back.
std::filesystem::path ffmpeg_fixture(const std::string& name, const std::string& args) {
    const std::filesystem::path file = fixture_folder() / name;
    if (!std::filesystem::exists(file))
        run("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " " + quoted(file));
    return file;
}

// before_input lands ahead of -i, where ffmpeg reads options for the input. Only the first audio
// stream is decoded, with its channels interleaved.
std::vector<float> ffmpeg_samples(const std::filesystem::path& file,
                                  const std::string& before_input) {
    const std::string bytes = run("ffmpeg -nostdin -hide_banner -loglevel error " + before_input +
                                  " -i " + quoted(file) + " -map 0:a:0 -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

base::JsonValue ffprobe_json(const std::filesystem::path& file, const std::string& arguments) {
    const std::string text = run("ffprobe -v error -of json " + arguments + " " + quoted(file));
    auto parsed = base::parse_json_value(text);
    EXPECT_TRUE(parsed) << text;
    // Text that does not parse is recorded as a failure and gives a default value, so the empty
    // result is not dereferenced.
    return parsed ? std::move(*parsed) : base::JsonValue();
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path write_fixture(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes) {
    const auto file = fixture_folder() / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned. An existing file of that name is replaced.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

}  // namespace audio::testing
