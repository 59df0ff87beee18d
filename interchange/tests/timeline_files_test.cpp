/*
 * Reads and writes timeline files in a scratch directory and checks both the results and the exact
 * text of refusals. A read has to pass three hurdles: the extension picks the format, the size is
 * held against a limit, and the content must yield an event. Refusals come back as an unexpected
 * string. Each test makes its own files and projects; the user interface language is shared, so
 * the test that changes it sets it back.
 */
#include "interchange/timeline_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "timeline_fixture.hpp"
#include "ui/i18n/language.hpp"

namespace interchange {
namespace {

using base::test::ScratchDir;
using base::test::write_file;
using document::Project;

TEST(TimelineFiles, TheExtensionTellsTheKind) {
    // Case is ignored, a trailing slash is dropped and the last extension alone counts, so
    // a.xml.bak is no timeline file. A bare .edl is a name without an extension.
    const std::pair<const char*, std::optional<TimelineFormat>> cases[] = {
        {"Scene.EDL", TimelineFormat::Edl},   {"a.Otio", TimelineFormat::Otio},
        {"b.FCPXMLD", TimelineFormat::Fcpxml}, {"c.fcpxml", TimelineFormat::Fcpxml},
        {"d.xml", TimelineFormat::Xmeml},     {"/x/y.edl/", TimelineFormat::Edl},
        {".edl", std::nullopt},               {"edl", std::nullopt},
        {"a.", std::nullopt},                 {"a.xml.bak", std::nullopt},
        {"..", std::nullopt},                 {"", std::nullopt},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(timeline_format_from_path(name), kind) << name;
}

TEST(TimelineFiles, ReadingRefusesWhatItCannotTake) {
    ScratchDir dir;
    Project p = test::fixture_project();
    const Project before = p;
    // The content is an edit line, so the refusal has to come from the extension.
    write_file(dir / "notes.txt", "001  A V  C  00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n");
    EXPECT_EQ(read_timeline_file(p, dir / "notes.txt"),
              std::unexpected(std::string("This kind of file cannot be opened here.")));
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(read_timeline_file(p, dir / "notes.txt"),
              std::unexpected(std::string("Diese Art von Datei kann hier nicht geöffnet werden.")));
    // The setting is not tied to this scope, and the messages expected below are English.
    ui::set_ui_language(ui::UiLanguage::en);

    const auto missing = read_timeline_file(p, dir / "none.edl");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("file error: ")) << missing.error();
    write_file(dir / "empty.edl", "TITLE: nothing\n");
    EXPECT_EQ(read_timeline_file(p, dir / "empty.edl"),
              std::unexpected(std::string("could not parse: no events were found")));
    // None of the failed reads, whatever stage they reached, may leave a trace in the project.
    EXPECT_TRUE(p == before);
}

TEST(TimelineFiles, SizeIsCheckedBeforeReading) {
    ScratchDir dir;
    const std::string line = "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n";
    std::string text = line;
    // Padding with spaces gives exactly 64 * 1024 * 1024 bytes, which is still accepted; the extra
    // space below makes 67108865.
    text.resize(67108864, ' ');
    write_file(dir / "full.edl", text);
    Project p = test::fixture_project();
    EXPECT_TRUE(read_timeline_file(p, dir / "full.edl").has_value());
    write_file(dir / "over.edl", text + " ");
    EXPECT_EQ(read_timeline_file(p, dir / "over.edl"),
              std::unexpected(std::string("over a limit: 67108865 bytes is more than 67108864")));
    // A sparse gigabyte is refused from its size.
    { std::ofstream(dir / "sparse.edl"); }
    // resize_file needs an existing file, hence the stream opened and closed before it.
    std::filesystem::resize_file(dir / "sparse.edl", std::uintmax_t{1} << 30);
    EXPECT_EQ(read_timeline_file(p, dir / "sparse.edl"),
              std::unexpected(std::string("over a limit: 1073741824 bytes is more than 67108864")));
}

TEST(TimelineFiles, ReadingMakesTheNewSequenceActive) {
    ScratchDir dir;
    Project empty;  // no active sequence: an EDL is read at 25/1 in 1920 x 1080
    write_file(dir / "a.edl", "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n");
    ASSERT_TRUE(read_timeline_file(empty, dir / "a.edl").has_value());
    // Reading the same file again adds a second sequence instead of replacing the first.
    ASSERT_TRUE(read_timeline_file(empty, dir / "a.edl").has_value());
    ASSERT_EQ(empty.timeline.sequences->size(), 2u);
    const document::Sequence& s = test::active_sequence(empty);
    EXPECT_EQ(s.id, empty.timeline.sequences->back()->id);
    EXPECT_EQ(s.video.rate.num, 25u);
    EXPECT_EQ(s.video.rate.den, 1u);
    EXPECT_EQ(s.video.width, 1920u);
    // One second of timecode is 25 frames at 25/1.
    EXPECT_EQ(s.video_tracks->front()->clips[0]->duration, (base::Time{1, 1}));
}

TEST(TimelineFiles, WritingReplacesTheFileOrNothing) {
    ScratchDir dir;
    Project p = test::fixture_project();
    const auto written = write_timeline_file(p, TimelineFormat::Edl, dir / "a.edl");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->size(), 1u);
    EXPECT_TRUE(base::test::read_file(dir / "a.edl").starts_with("TITLE: Fixture"));
    // No sequence has this id, so the write must fail with the old content of b.edl still in
    // place.
    p.active = 424242;
    write_file(dir / "b.edl", "old");
    EXPECT_EQ(write_timeline_file(p, TimelineFormat::Edl, dir / "b.edl"),
              std::unexpected(std::string("invalid request: no such sequence")));
    EXPECT_EQ(base::test::read_file(dir / "b.edl"), "old");
    EXPECT_TRUE(base::test::temp_leftovers(dir.path()).empty());
}

}  // namespace
}  // namespace interchange
