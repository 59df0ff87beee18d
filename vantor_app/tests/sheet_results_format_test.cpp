/*
 * Checks how the values picked in the sequence sheet turn into video formats, names and sequences.
 * The first tests are tables: a picked size or rate replaces that part of the format, and an empty
 * optional leaves the current value or, for a new sequence, a default. The later tests hand the
 * same result struct to functions that edit a whole project, and compare what must change with
 * what must stay, down to a copy sharing the project's lists.
 */
#include <gtest/gtest.h>

#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/sheet_results.hpp"

namespace vantor_app::editor {
namespace {

using document::FrameRate;
using document::VideoFormat;

TEST(SequenceSheetFormat, SettingsKeepEveryFieldTheUserDidNotChange) {
    // 2560 × 1440 at 48 fps with non-square pixels: no row of the sheet matches it.
    const VideoFormat odd{2560, 1440, {48, 1}, false, {4, 3}};
    // 30000/1001 is a rate that gets drop frame when newly picked, yet this format has it off. The
    // last row picks the rate it already has and must get this value back unchanged.
    const VideoFormat ntsc{1920, 1080, {30000, 1001}, false, {1, 1}};
    struct Row {
        const char* name;
        VideoFormat current;
        std::optional<PictureSize> size;
        std::optional<FrameRate> rate;
        VideoFormat expected;
    };
    // The drop frame flag follows the rate only when the rate really changes: 48 to 30000/1001
    // sets it, 30000/1001 to 25 clears it. The 4:3 pixels stay in each case, since the sheet
    // result carries no pixel shape.
    const Row rows[] = {
        {"a rename keeps all", odd, std::nullopt, std::nullopt, odd},
        {"a new size keeps the rate and pixels",
         odd,
         PictureSize{1920, 1080},
         std::nullopt,
         {1920, 1080, {48, 1}, false, {4, 3}}},
        {"a new rate brings its drop frame",
         odd,
         std::nullopt,
         FrameRate{30000, 1001},
         {2560, 1440, {30000, 1001}, true, {4, 3}}},
        {"a whole rate clears drop frame",
         {1920, 1080, {30000, 1001}, true, {1, 1}},
         std::nullopt,
         FrameRate{25, 1},
         {1920, 1080, {25, 1}, false, {1, 1}}},
        {"the same rate picked keeps non-drop timecode", ntsc, PictureSize{1920, 1080},
         FrameRate{30000, 1001}, ntsc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SequenceSheetResult result{"Renamed", row.size, row.rate, SequenceSheetMode::settings};
        EXPECT_EQ(settings_format(row.current, result), row.expected);
    }
}

TEST(SequenceSheetFormat, NewSequencesTakeThePickedValuesOrTheFirstPreset) {
    struct Row {
        std::optional<PictureSize> size;
        std::optional<FrameRate> rate;
        VideoFormat expected;
    };
    // Of the picked rates 60000/1001 gets drop frame and 24000/1001 does not, so a fractional rate
    // alone is not enough. With nothing picked the result is 1920 × 1080 at 25 fps; pixels are
    // square in each row.
    const Row rows[] = {
        {PictureSize{1080, 1920},
         FrameRate{60000, 1001},
         {1080, 1920, {60000, 1001}, true, {1, 1}}},
        {PictureSize{3840, 2160},
         FrameRate{24000, 1001},
         {3840, 2160, {24000, 1001}, false, {1, 1}}},
        {std::nullopt, std::nullopt, {1920, 1080, {25, 1}, false, {1, 1}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(new_sequence_format({"", row.size, row.rate, SequenceSheetMode::new_project}),
                  row.expected);
}

TEST(SequenceSheetFormat, AnEmptyNameIsTheDefaultSequenceName) {
    EXPECT_EQ(sheet_sequence_name({"Interview", {}, {}, {}}), "Interview");
    EXPECT_EQ(sheet_sequence_name({}), "Sequence 1");
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(sheet_sequence_name({}), "Sequenz 1");
    // The language outlives this test, and later ones expect the English "Sequence 1", so it is
    // put back.
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(SequenceSheetProject, ARenameKeepsAnOddSequenceWhole) {
    document::Project project = starter_project({1920, 1080}, {25, 1});
    // Both the list and the sequence in it are shared, so each needs make_mut before the fields
    // can be written.
    auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    sequence.video = {2560, 1440, {48, 1}, false, {4, 3}};
    sequence.audio = {44100, 1};
    const document::Sequence before = sequence;
    // The edit works on a copy that shares its lists with the history's project.
    const document::Project opened = project;

    ASSERT_TRUE(
        apply_sequence_settings(project, {"Interview", {}, {}, SequenceSheetMode::settings}));
    const document::Sequence& after = *project.timeline.sequences->front();
    EXPECT_EQ(after.name, "Interview");
    EXPECT_EQ(after.video, before.video);
    EXPECT_EQ(after.audio, before.audio);
    EXPECT_EQ(after.video_tracks, before.video_tracks);
    EXPECT_EQ(after.audio_tracks, before.audio_tracks);
    // The edit must detach the list and the sequence before it writes the name; written in place,
    // the rename would show in the opened copy too.
    EXPECT_EQ(opened.timeline.sequences->front()->name, "Sequence 1");

    // No sequence has the id 99, so the edit has no target: it must return false and leave the
    // project equal to its copy, with neither the name nor the 640 × 480 size written anywhere.
    project.active = 99;
    const document::Project unchanged = project;
    EXPECT_FALSE(apply_sequence_settings(project, {"Other", PictureSize{640, 480}, {}, {}}));
    EXPECT_EQ(project, unchanged);
}

TEST(SequenceSheetProject, ANewSequenceTakesTheNextIdsAndBecomesActive) {
    document::Project project = starter_project({1920, 1080}, {25, 1});
    // next_id is the last id given out, not the next free one: from 40 the sequence gets 41, its
    // video tracks 42 and 43, its audio tracks 44 and 45, and next_id ends at 45.
    project.timeline.next_id = 40;
    add_sheet_sequence(project, {"", PictureSize{1080, 1920}, FrameRate{30000, 1001},
                                 SequenceSheetMode::new_sequence});
    ASSERT_EQ(project.timeline.sequences->size(), 2u);
    const document::Sequence& added = *project.timeline.sequences->back();
    EXPECT_EQ(added.id, 41u);
    EXPECT_EQ(project.active, 41u);
    EXPECT_EQ(project.timeline.next_id, 45u);
    EXPECT_EQ(added.name, "Sequence 1");
    EXPECT_EQ(added.video, (VideoFormat{1080, 1920, {30000, 1001}, true, {1, 1}}));
    struct Expected {
        uint64_t id;
        std::string_view name;
        document::TrackRole role;
    };
    const Expected video[] = {{42, "V1", document::TrackRole::None},
                              {43, "V2", document::TrackRole::None}};
    const Expected audio[] = {{44, "A1", document::TrackRole::Dialogue},
                              {45, "A2", document::TrackRole::Music}};
    // The loop below indexes both lists up to 1, so a wrong size has to end the test here.
    ASSERT_EQ(added.video_tracks->size(), 2u);
    ASSERT_EQ(added.audio_tracks->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*added.video_tracks)[i]->id, video[i].id);
        EXPECT_EQ((*added.video_tracks)[i]->name, video[i].name);
        EXPECT_EQ((*added.audio_tracks)[i]->id, audio[i].id);
        EXPECT_EQ((*added.audio_tracks)[i]->name, audio[i].name);
        EXPECT_EQ((*added.audio_tracks)[i]->role, audio[i].role);
    }
}

}  // namespace
}  // namespace vantor_app::editor
