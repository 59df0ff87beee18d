#pragma once
// clip.mp4: two seconds of ffmpeg's testsrc2 in H.264, made once per build folder and shared by
// the tests that need a real media file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/testing/command_run.hpp"

namespace drovel::test {

inline std::filesystem::path fixture_clip() {
    const std::filesystem::path folder = DROVEL_FIXTURES;
    const std::filesystem::path clip = folder / "clip.mp4";
    if (std::filesystem::exists(clip)) return clip;
    std::filesystem::create_directories(folder);
    // Made under a name of this process's own and linked into place, so a test never sees half
    // a file, and a clip another test already uses (a sandbox rule holds its inode) is never
    // replaced: the first link wins.
    const std::filesystem::path making = folder / ("clip-" + std::to_string(::getpid()) + ".mp4");
    const auto made = base::test::run_command(
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=duration=2:size=320x240:rate=30 "
        "-c:v libx264 -pix_fmt yuv420p '" +
        making.string() + "' 2>&1");
    EXPECT_EQ(made.status, 0) << made.output;
    std::error_code ignored;
    std::filesystem::create_hard_link(making, clip, ignored);
    std::filesystem::remove(making, ignored);
    return clip;
}

}  // namespace drovel::test
