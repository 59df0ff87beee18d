/*
 * Runs assistant tool calls against a small project in a test editor and checks what they leave
 * behind: the reply, the undo history, the selection, the toasts and the clips. Work goes in two
 * stages: call turns a tool name and JSON arguments into either a refusal or a pending change, and
 * run_change later applies that change to the document. The fixture's run joins the two stages,
 * while tests of what happens in between, such as another tab opening or a clip being moved, make
 * both calls themselves. Each test gets a fresh project, whose history holds one step after
 * opening.
 */
#include <gtest/gtest.h>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/testing/log_capture.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/moving.hpp"
#include "document/history/commit.hpp"
#include "project_builder.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/language.hpp"

namespace vantor_app::ai {
namespace {

using namespace testing;
using base::Time;
using document::history::DocumentEdits;

// V1 (2): "Intro" 0-4 s, "Walk" 4-10 s linked to A1's "Talk" 4-10 s; "Late" 20-30 s showing
// its source from 1 s. V2 (3) and V3 (4) empty. Playhead 7.5 s.
struct ApplyChanges : ::testing::Test {
    ApplyChanges() : ApplyChanges(ProjectBuilder()) {}
    // Takes the builder from outside so that a derived fixture can change the tracks and still get
    // the same clips.
    explicit ApplyChanges(ProjectBuilder builder) {
        // The arguments are track, clip id, start, length and name, so Walk at 4 s with a length
        // of 6 s ends at 10 s. The trailing 7 on Walk and Talk is the number they share to be
        // linked, which lets an edit to one reach the other.
        builder.clip(2, 10, Time{0, 1}, Time{4, 1}, "Intro");
        builder.clip(2, 11, Time{4, 1}, Time{6, 1}, "Walk", 7);
        builder.clip(5, 12, Time{4, 1}, Time{6, 1}, "Talk", 7);
        // A source start of 1 s leaves 1 s of media before Late's first frame, the slack that the
        // rippled trim test uses up.
        builder.clip(2, 14, Time{20, 1}, Time{10, 1}, "Late").source_in = Time{1, 1};
        document = linked.editor.open(builder.build(), "Trip");
        // 15/2 is 7.5 s, inside Walk and Talk. Tools that are given no time work here.
        linked.editor.set_playhead(document, Time{15, 2});
        ui::set_ui_language(ui::UiLanguage::en);
    }
    // The language is not part of the fixture object, so a test that switches to German has to be
    // undone here, or its setting would outlive it.
    ~ApplyChanges() override { ui::set_ui_language(ui::UiLanguage::en); }

    DocumentEdits& edits() { return linked.editor.edits(document); }
    // Looked up through the history on each call, because an edit changes which document is
    // current. Don't hold the reference across an edit.
    const document::Sequence& sequence() {
        return *edits().history.current_document().timeline.sequences->front();
    }
    // Searches video and audio tracks alike and returns a copy, which stays usable after the next
    // edit. An id that is gone gives nullopt, which is how the tests see that a clip was deleted.
    std::optional<document::Clip> clip(uint64_t id) {
        const auto& s = sequence();
        const auto found = document::edit::find_clip(s.video_tracks, s.audio_tracks, id);
        if (!found) return std::nullopt;
        return found->clip();
    }
    // A refusal gets its own prefix so that it can't be mistaken for a change that was accepted
    // and then failed, whose reply starts with "failed: ".
    std::string run(std::string_view tool, std::string_view args) {
        auto outcome = call(linked.app(), tool, args);
        if (!change_of(outcome)) return "(refused) " + failure_of(outcome)->message;
        return reply_text(run_change(outcome, linked.app()));
    }
    // The opened project counts as a step: 1 means nothing was changed, 2 means one edit.
    std::size_t steps() { return edits().history.steps().size(); }
    // std::get throws when the label is not held as a string, so this suits only steps whose label
    // is plain text, as the assistant's are.
    std::string last_label() { return std::get<std::string>(edits().history.steps().back().label); }

    LinkedEditor linked;
    document::edit::DocumentId document = 0;
};

TEST_F(ApplyChanges, AMarkerIsOneUndoStepLabelledAsTheAssistants) {
    // A copy of the whole project, so that the comparison after undo covers everything and not
    // only the markers.
    const document::Project before = edits().history.current_document();
    // A selection the marker has no reason to touch; it must come through the edit unchanged.
    const document::history::Selection selection{std::nullopt, std::nullopt, {10}};
    edits().selection = selection;
    EXPECT_EQ(run("add_marker", R"({"name":"Beat","at":2})"), "Marker added.");
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(last_label(), "Marker (AI)");
    EXPECT_EQ(edits().selection, selection);
    EXPECT_EQ(linked.editor.changed, std::vector<document::edit::DocumentId>{document});
    const document::Project after = edits().history.current_document();
    ASSERT_TRUE(document::history::undo_edit(edits(), linked.editor.now()));
    EXPECT_TRUE(edits().history.current_document() == before);
    ASSERT_TRUE(document::history::redo_edit(edits(), linked.editor.now()));
    EXPECT_TRUE(edits().history.current_document() == after);

    // The step's label follows the interface language at the time of the change, while the reply
    // to the assistant stays English.
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(run("add_marker", R"({"name":"Zwei"})"), "Marker added.");
    EXPECT_EQ(last_label(), "Marker (KI)");
}

// Adding at 2, 3 and again 2 s must give first, second, later. Inserting before an equal time
// would put second ahead of first.
TEST_F(ApplyChanges, AMarkerGoesAfterTheMarkersAtItsTime) {
    ASSERT_EQ(run("add_marker", R"({"name":"first","at":2})"), "Marker added.");
    ASSERT_EQ(run("add_marker", R"({"name":"later","at":3})"), "Marker added.");
    ASSERT_EQ(run("add_marker", R"({"name":"second","at":2})"), "Marker added.");
    std::vector<std::string> names;
    for (const auto& marker : *sequence().markers) names.push_back(marker->name);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "later"}));
}

TEST_F(ApplyChanges, AnotherTabInViewChangesNothing) {
    // The change is prepared while Trip is in view. Opening the second project then brings that
    // one into view, and the change must touch neither of them.
    auto outcome = call(linked.app(), "add_marker", R"({"name":"Beat"})");
    const auto other = linked.editor.open(ProjectBuilder().build(), "Other");
    const document::Project untouched = linked.editor.project(other);
    EXPECT_EQ(reply_text(run_change(outcome, linked.app())),
              "failed: The project named in the question is no longer the one in view; nothing "
              "was changed.");
    EXPECT_TRUE(linked.editor.project(other) == untouched);
    EXPECT_EQ(linked.editor.edits(other).history.steps().size(), 1u);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(linked.editor.changed.empty());
    EXPECT_TRUE(linked.editor.toasts.empty());
}

TEST_F(ApplyChanges, AClosedWindowCancelsTheRequest) {
    auto outcome = call(linked.app(), "add_marker", R"({"name":"Beat"})");
    // Set between the two stages, as if the window had closed while the request was waiting. The
    // reply must then say cancelled rather than failed.
    linked.link->gone = true;
    EXPECT_EQ(reply_text(run_change(outcome, linked.app())),
              "cancelled: The user closed it without finishing.");
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ApplyChanges, SplittingWhereNoClipIsShowsWhyAndAnswersTheNothingText) {
    base::test::LogCapture log;
    // 15 s lies in the gap between Walk's end at 10 s and Late's start at 20 s. The user sees the
    // exact reason as a toast, the assistant gets the tool's general reply, and no step is added.
    EXPECT_EQ(run("split_clip", R"({"at":15})"), "failed: Nothing was cut: no clip is there.");
    EXPECT_EQ(linked.editor.toasts, std::vector<std::string>{"There is no clip at the playhead."});
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(run("split_clip", R"({"at":5})"), "Split.");
    EXPECT_EQ(last_label(), "Split (AI)");
    // Walk and its linked Talk were both cut.
    EXPECT_EQ(clip(11)->end(), (Time{5, 1}));
    EXPECT_EQ(clip(12)->end(), (Time{5, 1}));
    // The part before the cut keeps the id, so clip 10 now ends at 2 s instead of 4 s.
    EXPECT_EQ(run("split_clip", R"({"at":2,"clip":10})"), "Split.");
    EXPECT_EQ(clip(10)->end(), (Time{2, 1}));
}

TEST_F(ApplyChanges, ALockedClipStopsTheWholeDelete) {
    // A1 locked: deleting Intro and Talk refuses both.
    DocumentEdits& e = edits();
    // The lock is set on a copy that is then committed as a step. make_mut gives a writable
    // reference at each level, from the list of sequences down to the track.
    document::Project locked = e.history.current_document();
    {
        auto& s = document::make_mut(document::make_mut(locked.timeline.sequences)[0]);
        document::make_mut(document::make_mut(s.audio_tracks)[0]).locked = true;
    }
    document::history::commit_history_step_ai(e, "lock", std::move(locked), {}, {1, 0});
    // Counted after the lock's own step, so an equal count below means that the delete added
    // nothing.
    const std::size_t before = steps();
    // Has to exist before the delete runs, or the record of the refusal would be missed.
    base::test::LogCapture log;
    EXPECT_EQ(run("delete_clips", R"({"clips":[10,12]})"),
              "failed: Nothing changed: a clip may be on a locked track.");
    EXPECT_EQ(linked.editor.toasts, std::vector<std::string>{"That track is locked. Unlock it first."});
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(clip(10));
    const auto records = log.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().target, "vantor_app::editor");
    EXPECT_EQ(records.back().text, "an edit was refused: That track is locked. Unlock it first.");
}

TEST_F(ApplyChanges, DeletingClosesTheGapOrLeavesIt) {
    EXPECT_EQ(run("delete_clips", R"({"clips":[10],"close_gap":false})"), "Deleted.");
    EXPECT_EQ(last_label(), "Delete (AI)");
    // Walk stays at 4 s although 0 to 4 s on its track is now empty.
    EXPECT_EQ(clip(11)->start, (Time{4, 1}));
    // Leaving out close_gap closes the gap, and the label changes with it. Only Walk is named;
    // Talk goes too because of the link.
    EXPECT_EQ(run("delete_clips", R"({"clips":[11]})"), "Deleted.");
    EXPECT_EQ(last_label(), "Delete and close gap (AI)");
    // Walk and Talk went; Late moved up into the gap they left.
    EXPECT_FALSE(clip(11));
    EXPECT_FALSE(clip(12));
    EXPECT_LT(clip(14)->start, (Time{20, 1}));
    EXPECT_TRUE(edits().selection.clips.empty());
}

TEST_F(ApplyChanges, AMoveTakesItsLinkedClipsAndMakesThemTheSelection) {
    // One track up takes Walk from V1 to V2, and the link carries Talk from 4 s to 40 s with it.
    EXPECT_EQ(run("move_clip", R"({"clip":11,"start":40,"tracks":1})"), "Moved.");
    EXPECT_EQ(last_label(), "Move clips (AI)");
    EXPECT_EQ(clip(11)->start, (Time{40, 1}));
    EXPECT_EQ(clip(12)->start, (Time{40, 1}));
    // Talk is selected too, although the request named only Walk.
    EXPECT_EQ(edits().selection.clips, (std::vector<uint64_t>{11, 12}));
    const auto& v2 = *(*sequence().video_tracks)[1];
    ASSERT_EQ(v2.clips.size(), 1u);
    EXPECT_EQ(v2.clips[0]->id, 11u);
}

TEST_F(ApplyChanges, AMoveLandsAtTheStartItPromisedAfterTheClipMovedMeanwhile) {
    // The change must keep the wanted start, not a distance. Late is at 20 s now and at 35 s when
    // the change runs, so it has to travel 15 s; the 30 s that fit now would put it at 65 s.
    auto outcome = call(linked.app(), "move_clip", R"({"clip":14,"start":50})");
    ASSERT_NE(change_of(outcome), nullptr);
    EXPECT_EQ(change_of(outcome)->request.summary, "Move “Late” to 0:50");
    // The user moves the clip to 35 s before allowing the change.
    DocumentEdits& e = edits();
    document::Project moved = e.history.current_document();
    {
        auto& s = document::make_mut(document::make_mut(moved.timeline.sequences)[0]);
        uint64_t counter = moved.timeline.next_id;
        const uint64_t id = 14;
        // The time is a distance here: 20 s plus 15 s gives the 35 s.
        ASSERT_TRUE(document::edit::move_clips(s, counter, {&id, 1}, Time{15, 1}, 0, 0));
    }
    document::history::commit_history_step_ai(e, "user", std::move(moved), {}, {1, 0});
    EXPECT_EQ(reply_text(run_change(outcome, linked.app())), "Moved.");
    EXPECT_EQ(clip(14)->start, (Time{50, 1}));
}

TEST_F(ApplyChanges, ARippledTrimHeldByItsMediaStillEndsWhereAsked) {
    // Late shows its source from 1 s: its start can come at most 1 s earlier, not the 3 s asked.
    // The rippled start trim carries its end along by that 1 s, so the end target 28 s (in the
    // timeline as it was) is now 29 s.
    EXPECT_EQ(run("trim_clip", R"({"clip":14,"start":17,"end":28,"ripple":true})"),
              "Trimmed as far as the media and the neighbours allow.");
    // The start trim gains 1 s of media while the ripple holds the start at 20 s, so Late first
    // runs to 31 s. The end trim then brings it back to 29 s. Both trims share one undo step, so
    // the count goes from 1 to 2.
    EXPECT_EQ(last_label(), "Trim (AI)");
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(clip(14)->source_in, (Time{0, 1}));
    EXPECT_EQ(clip(14)->start, (Time{20, 1}));
    EXPECT_EQ(clip(14)->end(), (Time{29, 1}));
}

TEST_F(ApplyChanges, TrimsWithoutRipple) {
    // Without ripple the start itself moves, from 20 to 22 s, and the end target of 27 s needs no
    // correction.
    EXPECT_EQ(run("trim_clip", R"({"clip":14,"start":22,"end":27})"),
              "Trimmed as far as the media and the neighbours allow.");
    EXPECT_EQ(clip(14)->start, (Time{22, 1}));
    EXPECT_EQ(clip(14)->end(), (Time{27, 1}));
}

TEST_F(ApplyChanges, WithLinkedSelectionOnATrimTakesTheLinkedSound) {
    struct Case {
        const char* what;
        bool linked;
        std::string_view args;
        std::string reply;
        // Walk's and Talk's spans and Late's start afterwards.
        std::pair<Time, Time> walk, talk;
        Time late;
        // Locks A1 before the trim. The trim must then fail as a whole: Walk keeps its end at 10 s
        // although its own track is not locked.
        bool locked_sound = false;
    };
    const std::string trimmed = "Trimmed as far as the media and the neighbours allow.";
    // The rippled start takes 1 s off the front of Walk and Talk: they stay at 4 s and end at 9 s,
    // and Late follows from 20 to 19 s. With linked selection off, Talk keeps its end at 10 s.
    const std::vector<Case> cases = {
        {"an end", true, R"({"clip":11,"end":8})", trimmed, {{4, 1}, {8, 1}}, {{4, 1}, {8, 1}},
         {20, 1}},
        {"a start and an end", true, R"({"clip":11,"start":5,"end":9})", trimmed,
         {{5, 1}, {9, 1}}, {{5, 1}, {9, 1}}, {20, 1}},
        {"a rippled start", true, R"({"clip":11,"start":5,"ripple":true})", trimmed,
         {{4, 1}, {9, 1}}, {{4, 1}, {9, 1}}, {19, 1}},
        {"linked selection off", false, R"({"clip":11,"end":8})", trimmed, {{4, 1}, {8, 1}},
         {{4, 1}, {10, 1}}, {20, 1}},
        {"the sound on a locked track", true, R"({"clip":11,"end":8})", "failed: Nothing changed.",
         {{4, 1}, {10, 1}}, {{4, 1}, {10, 1}}, {20, 1}, true},
    };
    // Committing this copy again before each case resets the clips, but not the toasts.
    const document::Project start = edits().history.current_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the project as it was.
        document::history::commit_history_step_ai(edits(), "start", start, {}, {1, 0});
        shell::Preferences preferences;
        preferences.linked = c.linked;
        // Linked selection comes from the preferences and not from the tool's arguments, so it has
        // to be in place before the trim runs.
        shell::install_preferences(std::make_shared<shell::Preferences>(preferences),
                                   linked.app());
        if (c.locked_sound) {
            document::Project locked = edits().history.current_document();
            auto& s = document::make_mut(document::make_mut(locked.timeline.sequences)[0]);
            document::make_mut(document::make_mut(s.audio_tracks)[0]).locked = true;
            document::history::commit_history_step_ai(edits(), "lock", std::move(locked), {},
                                                      {1, 0});
        }
        EXPECT_EQ(run("trim_clip", c.args), c.reply);
        EXPECT_EQ(std::pair(clip(11)->start, clip(11)->end()), c.walk);
        EXPECT_EQ(std::pair(clip(12)->start, clip(12)->end()), c.talk);
        EXPECT_EQ(clip(14)->start, c.late);
        // The loop doesn't clear the toasts, so the case that shows one has to come last; earlier,
        // its text would fail the cases after it.
        EXPECT_EQ(linked.editor.toasts,
                  c.locked_sound ? std::vector<std::string>{"That track is locked. Unlock it first."}
                                 : std::vector<std::string>{});
    }
}

TEST_F(ApplyChanges, AKeyframedVolumeBecomesConstant) {
    DocumentEdits& e = edits();
    document::Project keyed = e.history.current_document();
    {
        auto& s = document::make_mut(document::make_mut(keyed.timeline.sequences)[0]);
        auto& a1 = document::make_mut(document::make_mut(s.audio_tracks)[0]);
        // Talk is the only clip on A1, hence index 0.
        auto& volume = document::make_mut(a1.clips.edit_body(0).audio).volume_db;
        // The keys give -6 dB at 0 s and 0 dB at 1 s. If they survived the change, the value at 0
        // s would still be -6 and not the -3 asked for.
        for (const auto& [t, db] : {std::pair{Time{0, 1}, -6.0}, std::pair{Time{1, 1}, 0.0}}) {
            document::Keyframe key;
            key.time = t;
            key.value = document::Value(db);
            volume.set_key(key);
        }
    }
    document::history::commit_history_step_ai(e, "keys", std::move(keyed), {}, {1, 0});
    EXPECT_EQ(run("set_clip_volume", R"({"clip":12,"db":-3})"), "Volume set.");
    EXPECT_EQ(last_label(), "Clip setting (AI)");
    const auto& volume = clip(12)->audio->volume_db;
    EXPECT_TRUE(volume.keys.empty());
    EXPECT_EQ(volume.number_at(Time{0, 1}), -3.0);
    // The same value again changes nothing and adds no step.
    const std::size_t before = steps();
    EXPECT_EQ(run("set_clip_volume", R"({"clip":12,"db":-3})"), "failed: Nothing changed.");
    EXPECT_EQ(steps(), before);
}

TEST_F(ApplyChanges, ATitleGoesOnTheFirstFreeUpperTrack) {
    // V2 busy over 1-5 s: the title at 2 s for 2 s goes on V3.
    DocumentEdits& e = edits();
    document::Project busy = e.history.current_document();
    {
        auto& s = document::make_mut(document::make_mut(busy.timeline.sequences)[0]);
        auto& v2 = document::make_mut(document::make_mut(s.video_tracks)[1]);
        ASSERT_TRUE(v2.insert_clip(document::Clip::create(30, document::MediaSource{100},
                                                          Time{1, 1}, Time{4, 1})));
    }
    document::history::commit_history_step_ai(e, "busy", std::move(busy), {}, {1, 0});
    // Inside the raw string, \n is a JSON escape, so the tool receives a real line break.
    EXPECT_EQ(run("add_title", R"({"text":"Hello\nthere","at":2,"duration":2,"style":"credits"})"),
              "Title added.");
    EXPECT_EQ(last_label(), "Title (AI)");
    const auto& v3 = *(*sequence().video_tracks)[2];
    ASSERT_EQ(v3.clips.size(), 1u);
    // Must stay a named copy: the source pointer taken below points into it.
    const document::Clip title = v3.clips[0].clip();
    EXPECT_EQ(title.start, (Time{2, 1}));
    EXPECT_EQ(title.duration, (Time{2, 1}));
    EXPECT_EQ(edits().selection.clips, std::vector<uint64_t>{title.id});
    const auto* source = std::get_if<document::TitleSource>(&title.source);
    ASSERT_NE(source, nullptr);
}

// Leaves V1 as the only video track, so a title over Walk finds no upper track to go on.
struct OneVideoTrack : ApplyChanges {
    // Track 5, where the fixture puts Talk, is then an audio track too.
    OneVideoTrack() : ApplyChanges(ProjectBuilder({30, 1}, 1, 4)) {}
};

TEST_F(OneVideoTrack, ATitleOnANewTrackNamedV) {
    // With no time given the title starts at the playhead, 7.5 s. Its length is rounded to whole
    // milliseconds: 1.2345 s becomes 1.235 s, which is 247/200.
    EXPECT_EQ(run("add_title", R"({"text":"Hi","duration":1.2345})"), "Title added.");
    const auto& tracks = *sequence().video_tracks;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[1]->name, "V");
    ASSERT_EQ(tracks[1]->clips.size(), 1u);
    EXPECT_EQ(tracks[1]->clips[0].clip().start, (Time{15, 2}));
    EXPECT_EQ(tracks[1]->clips[0]->duration, (Time{247, 200}));
}

TEST_F(ApplyChanges, CaptionsJoinTheOldOnesInTimeOrder) {
    // The doubled backslashes put JSON escapes into the text, since a raw line break is not
    // allowed inside a JSON string.
    const auto srt = [](std::string_view times, std::string_view text) {
        return "1\\n" + std::string(times) + "\\n" + std::string(text) + "\\n\\n";
    };
    // The later cue comes first in the text, so the order found at the end must come from the
    // times.
    ASSERT_EQ(run("add_captions_from_srt",
                  R"({"srt":")" + srt("00:00:05,000 --> 00:00:06,000", "old five") +
                      srt("00:00:01,000 --> 00:00:02,000", "old one") + R"("})"),
              "2 captions added.");
    EXPECT_EQ(last_label(), "Import captions (AI)");
    EXPECT_EQ(run("add_captions_from_srt",
                  R"({"srt":")" + srt("00:00:05,000 --> 00:00:06,000", "new five") + R"("})"),
              "1 captions added.");
    // New five starts at 5 s like old five and goes behind it, as markers at equal times do.
    std::vector<std::string> texts;
    for (const auto& caption : *sequence().captions) texts.push_back(caption->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"old one", "old five", "new five"}));
}

TEST_F(ApplyChanges, ATransitionOnTheCutFound) {
    // There is no cut at 4.5 s; the one between Intro and Walk at 4 s is near enough to be used.
    EXPECT_EQ(run("add_transition", R"({"at":4.5,"duration":0.5})"), "Transition added.");
    EXPECT_EQ(last_label(), "Transition (AI)");
    const auto& v1 = *(*sequence().video_tracks)[0];
    ASSERT_EQ(v1.transitions->size(), 1u);
    const auto& transition = *v1.transitions->front();
    EXPECT_EQ(transition.at, (Time{4, 1}));
    EXPECT_EQ(transition.duration, (Time{1, 2}));
    // The new transition becomes the selection, and no clip stays selected beside it.
    EXPECT_EQ(edits().selection.transition, transition.id);
    EXPECT_TRUE(edits().selection.clips.empty());
}

}  // namespace
}  // namespace vantor_app::ai
