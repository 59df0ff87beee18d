// The self-test's frame and export checks on this build's own stages: the demo project drawn,
// written as PNG and exported, judged as the self-test judges them.

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/selftest/file_checks.hpp"
#include "shell/selftest/fixture.hpp"
#include "shell/selftest/frame_stages.hpp"
#include "shell/selftest/picture_checks.hpp"

namespace shell::selftest {
namespace {

TEST(BuiltFrameStages, TheFrameAndExportChecksPass) {
    const FrameStages& stages = built_frame_stages();
    // The checks below call these stages, so a build that left one of them unset stops here.
    ASSERT_TRUE(stages.render_frame && stages.write_frame_png && stages.export_second &&
                stages.export_frame);
    for (const auto& [name, check] : {std::pair{"matte and dissolve", &check_matte_and_dissolve},
                                      {"blur", &check_blur},
                                      {"files", &check_files},
                                      {"export", &check_export}}) {
        const CheckResult result = check(stages);
        // EXPECT rather than ASSERT, so one failing check does not hide the results of the others.
        // The error text is read only when there is one.
        EXPECT_TRUE(result) << name << ": " << (result ? "" : result.error());
    }
}

// The built export's second with the captions left out.
std::expected<void, std::string> export_without_captions(const document::Project& project,
                                                         const std::filesystem::path& target) {
    // The last argument leaves the captions out. The rest is the same export, so a failure of the
    // check can be put down to the missing cue.
    return export_first_second(project, target, false);
}

TEST(BuiltFrameStages, TheExportCheckFailsWhenTheCueIsNotDrawn) {
    // A copy, because the replaced stage must not reach other tests that use the built stages.
    FrameStages stages = built_frame_stages();
    stages.export_second = &export_without_captions;
    const CheckResult result = check_export(stages);
    ASSERT_FALSE(result);
    // The exact text matters: an export that failed for another reason would also make the check
    // fail, but would prove nothing about the captions.
    EXPECT_EQ(result.error(), "the caption was not drawn in the film");
    // the film was judged, so its folder is gone
    const std::string kept = "vantor-selftest-export-" + std::to_string(::getpid()) + "-";
    std::size_t left = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (entry.path().filename().string().starts_with(kept)) {
            // Removed before the count is judged, so even a failing test leaves no such folder
            // behind.
            std::filesystem::remove_all(entry.path());
            ++left;
        }
    EXPECT_EQ(left, 0u);
}

TEST(BuiltFrameStages, AFrameOfTheDemoAsPngAndAtAQuarterOfItsSize) {
    auto fixture = make_fixture("stages");
    ASSERT_TRUE(fixture) << fixture.error();
    const FrameStages& stages = built_frame_stages();
    const auto frame = stages.render_frame(fixture->project, 2.0);
    ASSERT_TRUE(frame) << frame.error();
    const document::Sequence& sequence = *(*fixture->project.timeline.sequences)[0];
    // A quarter of the width, with the lowest bit cleared to make it even: a width of 1366 would
    // give 341 and then 340.
    EXPECT_EQ(frame->width, (sequence.video.width / 4) & ~1u);
    // Four bytes per pixel and no padding at the end of a row.
    EXPECT_EQ(frame->pixels.size(), std::size_t(frame->width) * frame->height * 4);

    const auto png = fixture->folder / "frame.png";
    ASSERT_TRUE(stages.write_frame_png(fixture->project, 2.0, png));
    // The PNG has the full width, rounded down to even, unlike the quarter-size frame above. The
    // whole output is compared, so a different codec or a second stream fails as well.
    EXPECT_EQ(base::test::run_command("ffprobe -v error -show_entries stream=codec_name,width "
                                      "-of default=nw=1 '" +
                                      png.string() + "'")
                  .output,
              "codec_name=png\nwidth=" + std::to_string(sequence.video.width & ~1u) + "\n");
    drop_selftest_folder(fixture->folder);
}

}  // namespace
}  // namespace shell::selftest
