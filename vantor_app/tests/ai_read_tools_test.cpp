#include <gtest/gtest.h>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/edit/tracks.hpp"
#include "project_builder.hpp"

namespace vantor_app::ai {
namespace {

using namespace testing;
using base::Time;

TEST(AiReadTools, WithoutTheEditorsWindowEveryToolFails) {
    platform::ui::TestApp test;
    for (const auto& spec : TOOLS) {
        const auto outcome = call(test.app(), spec.name);
        ASSERT_NE(failure_of(outcome), nullptr) << spec.name;
        EXPECT_EQ(failure_of(outcome)->code, shell::ai::ToolErrorCode::Failed);
        EXPECT_EQ(failure_of(outcome)->message, "The app's window is not open.");
    }
    LinkedEditor linked;
    linked.link->gone = true;
    EXPECT_EQ(failure_of(call(linked.app(), "app_status"))->message,
              "The app's window is not open.");
}

TEST(AiReadTools, NothingOpen) {
    LinkedEditor linked;
    const auto status = call(linked.app(), "app_status");
    ASSERT_NE(answer_of(status), nullptr);
    EXPECT_EQ(answer_of(status)->text, "0 projects open.");
    EXPECT_EQ(base::write_json(*answer_of(status)->data), R"({"projects":[],"current":null})");
    for (std::string_view tool : {"list_tracks", "list_clips", "list_markers"}) {
        const auto outcome = call(linked.app(), tool);
        ASSERT_NE(failure_of(outcome), nullptr) << tool;
        EXPECT_EQ(failure_of(outcome)->code, shell::ai::ToolErrorCode::NoDocument);
        EXPECT_EQ(failure_of(outcome)->message,
                  "Nothing is open. Ask the user to open or start a video project.");
    }
    // Bad arguments are told before the missing document.
    EXPECT_EQ(failure_of(call(linked.app(), "list_tracks", R"({"x":1})"))->message,
              "Invalid arguments: unknown field `x`, there are no fields");
    EXPECT_EQ(failure_of(call(linked.app(), "add_marker", R"({"at":1})"))->code,
              shell::ai::ToolErrorCode::InvalidArguments);
    EXPECT_EQ(failure_of(call(linked.app(), "add_marker", R"({"name":"x"})"))->code,
              shell::ai::ToolErrorCode::NoDocument);
}

TEST(AiReadTools, AppStatusDescribesTheSequenceInView) {
    LinkedEditor linked;
    ProjectBuilder builder(document::FrameRate{30000, 1001});
    builder.clip(2, 10, Time{0, 1}, Time{5, 2}, "Intro");
    builder.clip(4, 11, Time{1, 1}, Time{4, 1}, "Talk");
    builder.marker(Time{1, 2}, "Beat");
    linked.editor.open(ProjectBuilder().build(), "Other");
    const auto id = linked.editor.open(builder.build(), "Trip");
    linked.editor.set_playhead(id, Time{1, 3});
    linked.editor.set_missing_media(id, 2);
    // The first tab has an unsaved change.
    auto& other = linked.editor.edits(1);
    document::Project changed = other.history.current_document();
    ASSERT_TRUE(document::edit::add_track(changed, document::TrackKind::Video, "V"));
    document::history::commit_history_step_ai(other, "x", std::move(changed), {}, {1, 0});

    const auto status = call(linked.app(), "app_status", "null");
    ASSERT_NE(answer_of(status), nullptr);
    EXPECT_EQ(answer_of(status)->text, "2 projects open.");
    EXPECT_EQ(base::write_json(*answer_of(status)->data),
              R"({"projects":[{"name":"Other","unsaved":true},{"name":"Trip","unsaved":false}],)"
              R"("current":{"project":"Trip","sequence":"Sequence","width":1920,"height":1080,)"
              R"("fps":29.97002997002997,"seconds":5.0,"video_tracks":3,"audio_tracks":2,)"
              R"("clips":2,"markers":1,"captions":0,"playhead":0.333,"missing_media":2}})");
    linked.editor.close(1);
    EXPECT_EQ(answer_of(call(linked.app(), "app_status"))->text, "1 projects open.");
}

TEST(AiReadTools, TracksTopToBottomWithKeysInOrder) {
    LinkedEditor linked;
    linked.editor.open(ProjectBuilder().build(), "Trip");
    const auto tracks = call(linked.app(), "list_tracks");
    ASSERT_NE(answer_of(tracks), nullptr);
    EXPECT_EQ(answer_of(tracks)->text, "5 tracks.");
    const std::string text = base::write_json(*answer_of(tracks)->data);
    // jq reads it and sees the labels and keys in the order written.
    base::test::ScratchDir dir;
    base::test::write_file(dir / "tracks.json", text);
    const auto labels = base::test::run_command(
        "jq -c '[.tracks[].label], (.tracks[0] | keys_unsorted)' " + (dir / "tracks.json").string());
    ASSERT_EQ(labels.status, 0);
    EXPECT_EQ(labels.output,
              "[\"V3\",\"V2\",\"V1\",\"A1\",\"A2\"]\n"
              "[\"id\",\"label\",\"kind\",\"name\",\"locked\",\"hidden_or_muted\",\"solo\","
              "\"volume_db\",\"carries\",\"clips\"]\n");
}

TEST(AiReadTools, AtMostFiveThousandClipsInTrackOrder) {
    LinkedEditor linked;
    ProjectBuilder builder;
    for (uint64_t i = 0; i < 6000; ++i)
        builder.clip(i % 2 ? 2 : 5, 1000 + i, Time{static_cast<int64_t>(i), 1}, Time{1, 2});
    linked.editor.open(builder.build(), "Many");
    const auto clips = call(linked.app(), "list_clips");
    ASSERT_NE(answer_of(clips), nullptr);
    EXPECT_EQ(answer_of(clips)->text, "5000 clips.");
    const auto& list = *answer_of(clips)->data->as_object()->find("clips")->as_array();
    ASSERT_EQ(list.size(), 5000u);
    // The 3000 video clips first, then audio.
    EXPECT_EQ(*list[2999].as_object()->find("track")->as_string(), "V1");
    EXPECT_EQ(*list[3000].as_object()->find("track")->as_string(), "A1");
    base::test::ScratchDir dir;
    base::test::write_file(dir / "clips.json", base::write_json(list[0]));
    const auto keys = base::test::run_command("jq -c 'keys_unsorted' " + (dir / "clips.json").string());
    EXPECT_EQ(keys.output,
              "[\"id\",\"track\",\"kind\",\"name\",\"start\",\"end\",\"source_in\",\"speed\","
              "\"reversed\",\"volume_db\",\"linked\",\"switched_off\"]\n");
}

TEST(AiReadTools, MarkersInTheirOrder) {
    LinkedEditor linked;
    ProjectBuilder builder;
    builder.marker(Time{1, 3}, "One third");
    builder.marker(Time{2, 1}, "Two");
    linked.editor.open(builder.build(), "Trip");
    const auto markers = call(linked.app(), "list_markers");
    ASSERT_NE(answer_of(markers), nullptr);
    EXPECT_EQ(answer_of(markers)->text, "2 markers.");
    EXPECT_EQ(base::write_json(*answer_of(markers)->data),
              R"({"markers":[{"name":"One third","at":0.333},{"name":"Two","at":2.0}]})");
}

}  // namespace
}  // namespace vantor_app::ai
