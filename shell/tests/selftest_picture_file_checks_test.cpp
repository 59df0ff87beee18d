#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "base/testing/command_run.hpp"
#include "shell/selftest/file_checks.hpp"
#include "shell/selftest/number_forms.hpp"
#include "shell/selftest/picture_checks.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void expect_outcome(const CheckResult& result, const std::optional<std::string>& message,
                    const char* row) {
    if (!message) {
        EXPECT_TRUE(result) << row << ": " << result.error();
    } else {
        ASSERT_FALSE(result) << row;
        EXPECT_EQ(result.error(), *message) << row;
    }
}

// Blue-green-red-alpha pixels of one colour.
Bytes frame(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::size_t pixels = 16) {
    Bytes bytes;
    for (std::size_t i = 0; i < pixels; ++i) bytes.insert(bytes.end(), {b, g, r, 255});
    return bytes;
}

TEST(SelfTestNumberForms, ListAndPlainForms) {
    EXPECT_EQ(number_list({255.0, 12.5, 0.0}), "[255.0, 12.5, 0.0]");
    EXPECT_EQ(number_list({230.0, 0.1, 1e20}), "[230.0, 0.1, 100000000000000000000.0]");
    EXPECT_EQ(plain_number(1234), "1234");
    EXPECT_EQ(plain_number(0.5), "0.5");
    EXPECT_EQ(plain_number(1.04), "1.04");
}

TEST(SelfTestJudges, PictureAndFileRows) {
    const Bytes png_head{0x89, 'P', 'N', 'G', 0, 0, 0};
    const Bytes damaged_png{0x89, 'P', 'N', 'G'};
    const struct {
        const char* row;
        CheckResult result;
        std::optional<std::string> message;
    } rows[] = {
        {"pure red", judge_matte(rgb_means(frame(255, 0, 0))), std::nullopt},
        {"red 230", judge_matte(rgb_means(frame(230, 0, 0))),
         "the colour matte drew [230.0, 0.0, 0.0]"},
        {"red 250, green 20", judge_matte(rgb_means(frame(250, 20, 0))),
         "the colour matte drew [250.0, 20.0, 0.0]"},
        {"a mix", judge_dissolve(frame(0, 0, 0), frame(100, 100, 100), frame(200, 200, 200)),
         std::nullopt},
        {"three equal frames", judge_dissolve(frame(9, 9, 9), frame(9, 9, 9), frame(9, 9, 9)),
         "the dissolve's middle is not a mix of both shots (0 0 0)"},
        {"the middle is the first shot",
         judge_dissolve(frame(0, 0, 0, 1), frame(0, 0, 0, 1), frame(100, 100, 100, 1)),
         "the dissolve's middle is not a mix of both shots (150 0 300)"},
        {"blur lowered by 11 %", judge_blur(1000, 890), std::nullopt},
        {"blur lowered by exactly 10 %", judge_blur(1000, 900),
         "the blur did not soften the picture"},
        {"png", judge_frame_file(png_head), std::nullopt},
        {"damaged png with the signature's start", judge_frame_file(damaged_png), std::nullopt},
        {"three bytes", judge_frame_file({0x89, 'P', 'N'}), "the frame is not a PNG"},
        {"jpeg", judge_frame_file({0xFF, 0xD8, 0xFF, 0xE0}), "the frame is not a PNG"},
        {"captions back", judge_captions({"a", "b"}, {"a", "b"}), std::nullopt},
        {"no captions", judge_captions({}, {}), "the captions did not come back"},
        {"a cue lost", judge_captions({"a", "b"}, {"a"}), "the captions did not come back"},
        {"first text changed", judge_captions({"a"}, {"A"}), "the captions did not come back"},
        {"film of 0.8 s", judge_film(1, 0.8), std::nullopt},
        {"film of 1.3 s", judge_film(1, 1.3), "the film has 1 pictures and lasts 1.3 s"},
        {"sound only", judge_film(0, 1.04), "the film has 0 pictures and lasts 1.04 s"},
        {"film of 2 s", judge_film(1, 2.0), "the film has 1 pictures and lasts 2 s"},
    };
    for (const auto& row : rows) expect_outcome(row.result, row.message, row.row);
}

// An 8 x 48 grey frame whose last `lit` pixels are a white caption, less the film's coding
// noise of `noise` levels on every pixel.
TestFrame captioned(std::size_t lit, int noise = 0) {
    TestFrame f{8, 48, {}};
    for (std::size_t i = 0; i < 8 * 48; ++i) {
        const int level = (i + lit >= 8 * 48 ? 255 : 90) - noise;
        const auto v = std::uint8_t(std::clamp(level, 0, 255));
        f.pixels.insert(f.pixels.end(), {v, v, v, 255});
    }
    return f;
}

TEST(SelfTestJudges, TheCueInTheFilm) {
    const TestFrame with = captioned(40), without = captioned(0);
    TestFrame other_size = with;
    other_size.width = 16;
    other_size.height = 24;
    const struct {
        const char* row;
        CheckResult result;
        std::optional<std::string> message;
    } rows[] = {
        {"drawn", judge_cue_drawn(captioned(40, 6), with, without), std::nullopt},
        {"not drawn in the film", judge_cue_drawn(captioned(0, 6), with, without),
         "the caption was not drawn in the film"},
        {"drawn by neither", judge_cue_drawn(without, without, without),
         "the caption was not drawn in the film"},
        {"too few caption pixels", judge_cue_drawn(captioned(8), captioned(8), without),
         "the caption was not drawn in the film"},
        {"another size", judge_cue_drawn(with, other_size, without),
         "the film's pictures are 8 x 48, not 16 x 24"},
    };
    for (const auto& row : rows) expect_outcome(row.result, row.message, row.row);
}

TEST(SelfTestDetail, SumsGreenStepsWithinRows) {
    Bytes two_rows;
    for (const std::uint8_t g : {0, 10, 30, 100, 100, 100})
        two_rows.insert(two_rows.end(), {0, g, 0, 255});
    EXPECT_EQ(horizontal_detail(3, two_rows), 30.0);  // 10 + 20, the row break skipped
    EXPECT_EQ(horizontal_detail(1, two_rows), 0.0);   // every pixel starts a row
    EXPECT_EQ(horizontal_detail(4, frame(7, 7, 7)), 0.0);
    EXPECT_EQ(horizontal_detail(4, Bytes{}), 0.0);
}

TEST(SelfTestStages, ChecksWithoutTheirStagesSaySoAndLeaveNoFolder) {
    const FrameStages none;
    EXPECT_EQ(check_matte_and_dissolve(none).error(),
              "drawing frames on the processor is not available in this build");
    EXPECT_EQ(check_blur(none).error(),
              "drawing frames on the processor is not available in this build");
    EXPECT_EQ(check_files(none).error(), "writing a frame as PNG is not available in this build");
    EXPECT_EQ(check_export(none).error(), "exporting video is not available in this build");
}

// A stand-in renderer: red where the matte lies (V2 from 8 s), a blend of two colours over the
// dissolve, and a sharp stripe pattern that the blur effect softens.
std::expected<TestFrame, std::string> fake_render(const document::Project& project,
                                                  double seconds) {
    TestFrame out{8, 2, {}};
    const bool blurred = [&] {
        for (const auto& sequence : *project.timeline.sequences)
            for (const auto& track : *sequence->video_tracks)
                for (const auto clip : track->clips)
                    if (!clip->effects->empty()) return true;
        return false;
    }();
    for (std::uint32_t i = 0; i < out.width * out.height; ++i) {
        std::uint8_t g = seconds < 6 ? 40 : seconds > 6 ? 200 : 120;
        if (seconds == 2.0) g = blurred ? 128 : (i % 2 ? 255 : 0);
        const std::uint8_t r = seconds == 9.0 ? 255 : 0;
        const std::uint8_t green = seconds == 9.0 ? 0 : g;
        out.pixels.insert(out.pixels.end(), {0, green, r, 255});
    }
    return out;
}

std::expected<void, std::string> fake_export(const document::Project& project,
                                             const fs::path& out) {
    const auto& sequence = *(*project.timeline.sequences)[0];
    const std::string size =
        std::to_string(sequence.video.width) + "x" + std::to_string(sequence.video.height);
    const auto run = base::test::run_command(
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=" + size +
        ":rate=25 -t 1 -c:v libx264 -pix_fmt yuv420p '" + out.string() + "' 2>&1");
    if (run.status != 0) return std::unexpected(run.output);
    return {};
}

// Whether the stand-in export draws its caption into the frame with the captions (as the
// film, made by fake_export, shows it) or into the one without.
bool caption_in_the_film = true;

// The stand-in film's picture at `seconds`; the frame that is not the film's has its lower
// quarter black, where a caption would lie.
std::expected<TestFrame, std::string> fake_export_frame(const document::Project& project,
                                                        double seconds, double scale,
                                                        bool captions) {
    const auto& sequence = *(*project.timeline.sequences)[0];
    TestFrame out{std::uint32_t(sequence.video.width * scale),
                  std::uint32_t(sequence.video.height * scale),
                  {}};
    const auto run = base::test::run_command(
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=" + std::to_string(out.width) +
        "x" + std::to_string(out.height) + ":rate=25 -ss " + plain_number(seconds) +
        " -frames:v 1 -f rawvideo -pix_fmt bgra -");
    if (run.status != 0) return std::unexpected(run.output);
    out.pixels.assign(run.output.begin(), run.output.end());
    if (captions != caption_in_the_film)
        std::fill(out.pixels.begin() + std::ptrdiff_t(out.pixels.size() / 4 * 3), out.pixels.end(),
                  std::uint8_t{0});
    return out;
}

TEST(SelfTestStages, PictureAndExportChecksJudgeWhatTheirStagesGive) {
    FrameStages stages;
    stages.render_frame = fake_render;
    stages.export_second = fake_export;
    stages.export_frame = fake_export_frame;
    EXPECT_TRUE(check_matte_and_dissolve(stages)) << check_matte_and_dissolve(stages).error();
    EXPECT_TRUE(check_blur(stages)) << check_blur(stages).error();
    const auto exported = check_export(stages);
    EXPECT_TRUE(exported) << exported.error();
    caption_in_the_film = false;
    EXPECT_EQ(check_export(stages).error(), "the caption was not drawn in the film");
    caption_in_the_film = true;
    stages.render_frame = [](const document::Project&, double) {
        return std::expected<TestFrame, std::string>(
            std::unexpected("the frame could not be drawn"));
    };
    EXPECT_EQ(check_blur(stages).error(), "the frame could not be drawn");
    // The blur check that stopped before its last picture keeps its folder; the export check
    // that judged its film drops it.
    for (const auto& [check, kept_folders] : {std::pair{"blur", 1u}, std::pair{"export", 0u}}) {
        const std::string kept =
            "vantor-selftest-" + std::string(check) + "-" + std::to_string(::getpid()) + "-";
        std::size_t left = 0;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().string().starts_with(kept)) {
                fs::remove_all(entry.path());
                ++left;
            }
        EXPECT_EQ(left, kept_folders) << check;
    }
}

}  // namespace
}  // namespace shell::selftest
