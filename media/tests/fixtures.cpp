#include "fixtures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace media::testing {
namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-media-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace

const std::filesystem::path& fixture_folder() {
    static const Folder folder;
    return folder.path;
}

std::string run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string out;
    std::array<char, 4096> buf;
    std::size_t got;
    while ((got = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), got);
    const int status = ::pclose(pipe);
    if (status != 0) ADD_FAILURE() << "failed (" << status << "): " << command;
    return out;
}

std::filesystem::path ffmpeg_fixture(const std::string& name, const std::string& args) {
    const std::filesystem::path file = fixture_folder() / name;
    if (!std::filesystem::exists(file))
        run("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " " + quoted(file));
    return file;
}

std::filesystem::path without_samples(const std::filesystem::path& movie, const std::string& name) {
    std::ifstream in(movie, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t stsz = bytes.find("stsz");
    EXPECT_NE(stsz, std::string::npos);
    if (stsz != std::string::npos)
        bytes.replace(stsz + 12, 4, std::string(4, '\0'));  // after version, flags and size
    const auto out = fixture_folder() / name;
    std::ofstream(out, std::ios::binary) << bytes;
    return out;
}

std::map<std::string, std::string> ffprobe(const std::filesystem::path& file) {
    std::istringstream lines(
        run("ffprobe -v error -of flat -show_streams -show_format " + quoted(file)));
    std::map<std::string, std::string> out;
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        out[line.substr(0, eq)] = value;
    }
    return out;
}

}  // namespace media::testing
