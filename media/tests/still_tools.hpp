#pragma once
// Test helpers: run outside tools (ImageMagick, exiftool, pngcheck, heif-enc) over files in a
// per-test temporary folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace media::still_test {

struct ToolRun {
    int status;
    std::string out;
};

inline ToolRun run_tool(const std::string& command) {
    ToolRun run{-1, {}};
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[65536];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test's fixtures, removed afterwards.
class ToolTest : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora-still-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs a tool that must succeed and returns its standard output.
    std::string tool(const std::string& command) {
        const ToolRun run = run_tool(command);
        EXPECT_EQ(run.status, 0) << command;
        return run.out;
    }

    // The file's samples as ImageMagick reads them, in "rgba", "rgb" or "gray" layout.
    std::vector<std::uint8_t> magick8(const std::string& file, const std::string& layout) {
        const std::string out = tool("convert '" + file + "' -depth 8 " + layout + ":-");
        return {out.begin(), out.end()};
    }
    // `options` go between reading and writing.
    std::vector<std::uint16_t> magick16(const std::string& file, const std::string& layout,
                                        const std::string& options = "") {
        const std::string out = tool("convert '" + file + "' " + options + " -depth 16 -endian MSB " +
                                     layout + ":-");
        std::vector<std::uint16_t> values(out.size() / 2);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[2 * i]) << 8 |
                                                   static_cast<std::uint8_t>(out[2 * i + 1]));
        return values;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace media::still_test
