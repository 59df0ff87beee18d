// The self-test's frame, project, caption and timeline stages: the files they write checked with
// outside tools, and the check driven to its outcomes through a stand-in frame writer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/container/project_read.hpp"
#include "shell/selftest/file_checks.hpp"
#include "shell/selftest/fixture.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;
using base::test::run_command;

// The quotes keep spaces in a path from splitting the shell command; the path itself must not
// contain a single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A stand-in frame writer: a small real PNG made by ffmpeg.
std::expected<void, std::string> png_frame(const document::Project&, double, const fs::path& out) {
    // The project and the time are ignored. Standard error is joined to the output, so when ffmpeg
    // fails its own message becomes the error returned.
    const auto run = run_command(
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
        "color=c=red:size=64x36 -frames:v 1 " +
        quoted(out) + " 2>&1");
    if (run.status != 0) return std::unexpected(run.output);
    return {};
}

// Reports success although the bytes start like a JPEG, so the check can find the fault only by
// looking into the file.
std::expected<void, std::string> jpeg_frame(const document::Project&, double, const fs::path& out) {
    base::test::write_file(out, "\xFF\xD8\xFF\xE0 not a png");
    return {};
}

// Writes no file at all; its message has to come through check_files unchanged.
std::expected<void, std::string> failing_frame(const document::Project&, double, const fs::path&) {
    return std::unexpected("the frame could not be drawn");
}

// The "vantor-selftest-{tag}-{pid}-" folders left in the temporary folder, removed.
std::size_t remove_left_folders(const std::string& tag) {
    // The closing dash ends the process id, so the folders of process 12 are not mixed up with
    // those of 123.
    const std::string prefix = "vantor-selftest-" + tag + "-" + std::to_string(::getpid()) + "-";
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with(prefix)) {
            fs::remove_all(entry.path());
            // Counting and removing together lets a caller expect an exact number again on its
            // next call.
            ++left;
        }
    return left;
}

TEST(SelfTestFileStages, WrittenFilesPassOutsideToolsAndReadBack) {
    auto fixture = make_fixture("stages-kept");
    ASSERT_TRUE(fixture) << fixture.error();
    const fs::path folder = fixture->folder;
    // Copied before the files are written, to compare with the project read back from disk.
    const document::Project saved = fixture->project;
    const document::Sequence& active = *(*saved.timeline.sequences)[0];
    FrameStages stages;
    // Writing and reopening the files needs only this stage; the others stay unset.
    stages.write_frame_png = png_frame;

    const auto counts = write_and_reopen_files(stages, fixture->project, folder);
    ASSERT_TRUE(counts) << counts.error();
    // Opening the written timeline file must add exactly one sequence, which is what
    // judge_timeline accepts.
    EXPECT_EQ(counts->sequences_after, counts->sequences_before + 1);
    EXPECT_TRUE(judge_timeline(*counts));

    EXPECT_EQ(run_command("pngcheck -q " + quoted(folder / "frame.png")).status, 0);

    const fs::path project_file = folder / "again.vproj";
    // The project file is a zip archive, so unzip can test its entries independently of the
    // program's own reader.
    const auto listing = run_command("unzip -t " + quoted(project_file));
    EXPECT_EQ(listing.status, 0) << listing.output;
    EXPECT_NE(listing.output.find("No errors detected"), std::string::npos) << listing.output;
    const auto reopened = document::container::read_project_file(project_file);
    ASSERT_TRUE(reopened) << reopened.error().message();
    EXPECT_TRUE(reopened->history.current_document() == saved);

    std::string expected_cues;
    // Cues last 4 s and start 5.2 s apart, which leaves gaps of 1.2 s: 2.0, 7.2, 12.4 and 17.6.
    // SubRip writes a comma before the milliseconds.
    const char* const times[] = {"00:00:02,000 --> 00:00:06,000", "00:00:07,200 --> 00:00:11,200",
                                 "00:00:12,400 --> 00:00:16,400", "00:00:17,600 --> 00:00:21,600"};
    // An ASSERT, because the loop below indexes four captions and four times.
    ASSERT_EQ(active.captions->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        expected_cues += std::string(times[i]) + "|" + (*active.captions)[i]->text + "\n";
    // The script prints each cue as its times, a bar and its text, the form the expected lines are
    // built in.
    const auto cues = run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA +
                                  "/subrip_cues.py " + quoted(folder / "captions.srt"));
    EXPECT_EQ(cues.status, 0);
    EXPECT_EQ(cues.output, expected_cues);

    const auto xml = run_command("xmllint --noout " + quoted(folder / "timeline.fcpxml") + " 2>&1");
    EXPECT_EQ(xml.status, 0) << xml.output;
    drop_selftest_folder(folder);
}

// The folder tells the two outcomes apart: a passed check leaves none, a failed one leaves exactly
// one. remove_left_folders clears it after each row, so the next row counts from zero again.
TEST(SelfTestFileStages, TheCheckPassesAndRemovesItsFolderOrFailsAndKeepsIt) {
    FrameStages stages;
    stages.write_frame_png = png_frame;
    const CheckResult passed = check_files(stages);
    EXPECT_TRUE(passed) << passed.error();
    EXPECT_EQ(remove_left_folders("files"), 0u);

    const struct {
        // Taken from the member itself, so the table follows if the signature of the stage
        // changes.
        decltype(FrameStages::write_frame_png) writer;
        const char* message;
    } rows[] = {
        {jpeg_frame, "the frame is not a PNG"},
        {failing_frame, "the frame could not be drawn"},
    };
    for (const auto& row : rows) {
        stages.write_frame_png = row.writer;
        const CheckResult failed = check_files(stages);
        ASSERT_FALSE(failed) << row.message;
        EXPECT_EQ(failed.error(), row.message);
        EXPECT_EQ(remove_left_folders("files"), 1u) << row.message;
    }
}

TEST(SelfTestFileStages, ACaptionlessSequenceStopsAtTheCaptions) {
    auto fixture = make_fixture("no-captions");
    ASSERT_TRUE(fixture) << fixture.error();
    // Sequences sit in shared lists, so the change is made on copies: the list is copied, then its
    // first sequence, and both are shared again. The other members of the project stay as the
    // fixture made them.
    auto sequences = *fixture->project.timeline.sequences;
    auto sequence = *sequences[0];
    sequence.captions = document::share_list<document::Caption>();
    sequences[0] = document::share(std::move(sequence));
    fixture->project.timeline.sequences = document::share_list(std::move(sequences));
    FrameStages stages;
    stages.write_frame_png = png_frame;
    const auto result = write_and_reopen_files(stages, fixture->project, fixture->folder);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the captions did not come back");
    // The missing file shows the order of the steps: the captions are read back before the
    // timeline is written, and a failure there ends the run.
    EXPECT_FALSE(fs::exists(fixture->folder / "timeline.fcpxml"));
    drop_selftest_folder(fixture->folder);
}

TEST(SelfTestJudges, ReopenAndTimelineRows) {
    EXPECT_TRUE(judge_reopened_project(true));
    EXPECT_EQ(judge_reopened_project(false).error(), "the saved project came back different");
    // Only a growth of exactly one passes. {1, 3} shows that more is not better, and {2, 1} covers
    // a shrinking count, where an unsigned difference would wrap round.
    const struct {
        std::size_t before, after;
        bool passes;
    } rows[] = {{1, 2, true}, {3, 4, true}, {1, 1, false}, {1, 3, false}, {2, 1, false}};
    for (const auto& row : rows) {
        const CheckResult result = judge_timeline({row.before, row.after});
        EXPECT_EQ(bool(result), row.passes) << row.before << " -> " << row.after;
        // error() may be read only when the result holds no value.
        if (!result) {
            EXPECT_EQ(result.error(), "the timeline file did not open as a sequence");
        }
    }
}

}  // namespace
}  // namespace shell::selftest
