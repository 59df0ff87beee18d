/*
 * Checks the commands that move the playhead: seeking, frame steps, jumps to cuts and marks,
 * shuttle playback, timecode entry, transcript clicks and the keys. Tests put a playhead, a
 * running clock or a selection into the editor state, run a command through an EditorCx and read
 * the state back. Table rows get a new window each, so nothing carries over between them. Whether
 * the source is shown decides if a seek writes the source's position or the sequence playhead, so
 * several tests check both. The last test drives the whole window with clicks and keystrokes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.hpp"
#include "document/transcript.hpp"
#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "handler_named.hpp"
#include "timeline_fixture.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::TimelineWindow;

// An exact fraction of a second, so the expected times compare without rounding error. Normalizing
// lets a row write 2/30 as it falls out of the frame count.
Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// The arguments after the clip id are start and duration: clip 10 covers 1 s to 3 s, clip 11
// covers 3 s to 5 s, and clip 12 on the other track covers 4 s to 7 s. Many expected values rest
// on this: a shared cut at 3 s, a cut at 4 s inside clip 11, nothing before 1 s and an end at 7 s.
ProjectBuilder two_abutting_clips(document::FrameRate rate = {30, 1}) {
    ProjectBuilder b(rate, 1, 1);
    b.add(2, 10, sec(1), sec(2));
    b.add(2, 11, sec(3), sec(2));
    b.add(3, 12, sec(4), sec(3));
    return b;
}

// Writes the field directly instead of seeking, so a test can start between two frames.
void set_playhead(TimelineWindow& f, Time t) {
    f.run([&](EditorCx& cx) { cx.editor.active_document()->playhead = t; });
}

TEST(Navigation, SeekLandsOnTheNearestFrameAndTellsTheEngine) {
    struct Case {
        const char* name;
        Time to;
        Time lands;
        std::uint64_t sample;
    };
    // The sample is the landed time at 48,000 samples a second. 1.234 s is 37.02 frames, which
    // rounds to 37, and 37/30 s is sample 59,200. 1/60 s is exactly half a frame and goes up to
    // frame 1, which is sample 1,600.
    const std::vector<Case> cases{
        {"1.234 s at 30 fps is frame 37", sec(1234, 1000), sec(37, 30), 59200},
        {"half a frame rounds up", sec(1, 60), sec(1, 30), 1600},
        {"a negative time is 0", sec(-1), sec(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(two_abutting_clips());
        // The engine half is moved into the editor for the command to use, while the core half
        // stays here to show what reached it.
        auto [engine, core] = audio::AudioEngine::create(48000, 1024);
        f.run([&](EditorCx& cx) {
            cx.editor.playback_sound.emplace();
            cx.editor.playback_sound->engine.emplace(std::move(engine));
            seek(cx, c.to);
        });
        EXPECT_EQ(f.tab().playhead, c.lands);
        // The buffer is empty, so no sound is produced and the playhead read next is the sought
        // sample itself, not one past it.
        core.render({}, 2);
        EXPECT_EQ(core.playhead(), c.sample);
    }
}

// A shown source takes the seek even when none is loaded, in which case the sequence playhead must
// not move in its place. Once a source is there, its position goes to 2 s and the sequence stays
// at 0.
TEST(Navigation, SeekMovesTheSourcePlayheadWhileTheSourceShows) {
    TimelineWindow f(two_abutting_clips());
    f.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.source_shown = true;
        seek(cx, sec(2));
        EXPECT_EQ(tab.playhead, sec(0)) << "no source loaded: nothing is written";
        tab.source = SourceView{100, std::nullopt, std::nullopt, Time{}};
        seek(cx, sec(2));
        EXPECT_EQ(tab.source->position, sec(2));
        EXPECT_EQ(tab.playhead, sec(0));
    });
}

// By the time of the seek the clock has run 3 s at rate 2 and stands at 6 s. The seek must replace
// the start position with 1 s and keep both the rate and the running state.
TEST(Navigation, SeekDuringPlaybackRestartsTheClockThere) {
    TimelineWindow f(two_abutting_clips());
    f.run([](EditorCx& cx) {
        cx.editor.playback = {.start_instant = cx.cx.now(), .start_position = sec(0), .rate = 2};
    });
    f.w.test.advance_clock(std::chrono::seconds(3));
    f.run([](EditorCx& cx) { seek(cx, sec(1)); });
    const audio::PlaybackState& playback = f.editor().playback;
    ASSERT_TRUE(playback.start_instant);
    EXPECT_EQ(playback.start_position, sec(1));
    EXPECT_EQ(playback.rate, 2);
}

TEST(Navigation, FrameSteps) {
    struct Case {
        const char* name;
        Time from;
        std::int64_t steps;
        Time lands;
    };
    // A step first rounds the playhead to its nearest frame, then adds the count and stops at 0.
    // At 30 fps, 1/59 s is about 0.51 frames, which counts as frame 1, so one step forward lands
    // on frame 2. In the last row, frame 30 plus INT64_MAX does not fit in 64 bits, so the frame
    // number is held at INT64_MAX.
    const std::vector<Case> cases{
        {"back at frame 0 stays", sec(0), -1, sec(0)},
        {"forward from 1/6 s (frame 5) is frame 6", sec(1, 6), 1, sec(1, 5)},
        {"back far past 0 is 0", sec(1), -1000, sec(0)},
        {"from between frames counts from the nearest", sec(1, 59), 1, sec(2, 30)},
        {"an overflowing step saturates", sec(1), INT64_MAX, sec(INT64_MAX, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(two_abutting_clips());
        set_playhead(f, c.from);
        f.run([&](EditorCx& cx) { step_frames(cx, c.steps); });
        EXPECT_EQ(f.tab().playhead, c.lands);
    }
}

// 3 s is both the end of clip 10 and the start of clip 11 but is listed once. The 4 s start of
// clip 12 comes from another track and must be sorted in between.
TEST(Navigation, CutPointsAreSortedOnceEach) {
    TimelineWindow f(two_abutting_clips());
    EXPECT_EQ(cut_points(f.sequence()),
              (std::vector<Time>{sec(1), sec(3), sec(4), sec(5), sec(7)}));
}

TEST(Navigation, PreviousAndNextEdit) {
    struct Case {
        const char* name;
        Time from;
        bool next;
        Time lands;
    };
    // The search is strict in both directions: a playhead standing on a cut moves off it, so
    // repeated presses walk through the edits. With no cut left on that side the playhead stays,
    // even at 8 s, which is past the last cut at 7 s.
    const std::vector<Case> cases{
        {"next from a cut goes to the following one", sec(3), true, sec(4)},
        {"next before the first cut", sec(0), true, sec(1)},
        {"next after the last cut stays", sec(8), true, sec(8)},
        {"previous at 0 stays", sec(0), false, sec(0)},
        {"previous from a cut goes to the one before", sec(4), false, sec(3)},
        {"previous between cuts", sec(6), false, sec(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(two_abutting_clips());
        set_playhead(f, c.from);
        f.run([&](EditorCx& cx) { go_to_edit(cx, c.next); });
        EXPECT_EQ(f.tab().playhead, c.lands);
    }
}

TEST(Navigation, EndAndMarks) {
    struct Case {
        const char* name;
        std::function<void(OpenDocument&)> set_up;
        std::function<void(EditorCx&)> press;
        Time sequence_playhead;
        // Empty when the row has no source to check.
        std::optional<Time> source_playhead;
    };
    // Sets a range that starts at 2 s and lasts 3 s. The second value is a duration, so the Out
    // mark is at 5 s and not at 3 s.
    const auto range = [](OpenDocument& tab) {
        document::Project p = tab.project();
        document::make_mut(document::make_mut(p.timeline.sequences)[0]).in_out =
            base::TimeRange{sec(2), sec(3)};
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {},
                                               document::history::Instant{});
    };
    // A shown source without an In, with its Out at 9 s and its position at 1 s.
    const auto source = [](OpenDocument& tab) {
        tab.source = SourceView{100, std::nullopt, sec(9), sec(1)};
        tab.source_shown = true;
    };
    const std::vector<Case> cases{
        {"GoEnd goes to the latest clip end", [](OpenDocument&) {}, go_to_end, sec(7), {}},
        {"GoOut of a range at 2 s lasting 3 s",
         range,
         [](EditorCx& cx) { go_to_mark(cx, true); },
         sec(5),
         {}},
        {"GoIn of the range", range, [](EditorCx& cx) { go_to_mark(cx, false); }, sec(2), {}},
        {"GoIn without a range",
         [](OpenDocument&) {},
         [](EditorCx& cx) { go_to_mark(cx, false); },
         sec(0),
         {}},
        {"source GoIn without a source In does nothing, even with a sequence In",
         [&](OpenDocument& tab) {
             // With both set-ups in place, falling back to the sequence In would move one of the
             // playheads to 2 s. They have to stay at 0 s and 1 s.
             range(tab);
             source(tab);
         },
         [](EditorCx& cx) { go_to_mark(cx, false); }, sec(0), sec(1)},
        {"source GoOut", source, [](EditorCx& cx) { go_to_mark(cx, true); }, sec(0), sec(9)},
        {"GoEnd with the source shown moves the source playhead", source, go_to_end, sec(0),
         sec(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(two_abutting_clips());
        f.run([&](EditorCx& cx) {
            c.set_up(*cx.editor.active_document());
            c.press(cx);
        });
        EXPECT_EQ(f.tab().playhead, c.sequence_playhead);
        if (c.source_playhead) {
            EXPECT_EQ(f.tab().source->position, *c.source_playhead);
        }
    }
}

// Forward from a stop starts at 1 and doubles with each press until 8, where it stays. A press the
// other way does not slow down through 4 and 2 but turns at once to -1, and doubles again from
// there.
TEST(Navigation, ShuttleRatesDoubleUpToEightAndTurnAtOne) {
    TimelineWindow f(two_abutting_clips());
    std::vector<double> rates;
    for (int i = 0; i < 5; ++i) {
        f.run([](EditorCx& cx) { on_shuttle_forward(cx); });
        rates.push_back(f.editor().playback.rate);
    }
    f.run([](EditorCx& cx) { on_shuttle_back(cx); });
    rates.push_back(f.editor().playback.rate);
    f.run([](EditorCx& cx) { on_shuttle_back(cx); });
    rates.push_back(f.editor().playback.rate);
    EXPECT_EQ(rates, (std::vector<double>{1, 2, 4, 8, 8, -1, -2}));
    EXPECT_TRUE(f.editor().playing());
}

// From 1 s, 1.5 s of clock at rate 2 leads to 4 s. The new rate has to start from that point:
// keeping the old start of 1 s with rate 4 would make the position jump to 7 s.
TEST(Navigation, ShuttleContinuesFromWhereTheClockIs) {
    TimelineWindow f(two_abutting_clips());
    f.run([](EditorCx& cx) {
        cx.editor.playback = {.start_instant = cx.cx.now(), .start_position = sec(1), .rate = 2};
    });
    f.w.test.advance_clock(std::chrono::milliseconds(1500));
    f.run([](EditorCx& cx) { on_shuttle_forward(cx); });
    EXPECT_EQ(f.tab().playhead, sec(4));
    EXPECT_EQ(f.editor().playback.start_position, sec(4));
    EXPECT_EQ(f.editor().playback.rate, 4);
}

TEST(Navigation, TimecodeEntry) {
    struct Case {
        const char* name;
        ui::UiLanguage language;
        std::string typed;
        Time lands;
        std::string toast;
    };
    // Spaces around the text are ignored, and 2 s and 15 frames at 30 fps is 5/2 s. A refused
    // entry leaves the playhead at its starting 1 s and shows the message in the current language,
    // while an accepted one shows no toast.
    const std::vector<Case> cases{
        {"a frame count", ui::UiLanguage::en, " 00:00:02:15 ", sec(5, 2), ""},
        {"a negative count is 0", ui::UiLanguage::en, "-10", sec(0), ""},
        {"17 characters after the sign", ui::UiLanguage::en, "+12345678901234567", sec(1),
         "That is not a time this sequence can show."},
        {"in German", ui::UiLanguage::de, "xx", sec(1),
         "Diese Zeit kann die Sequenz nicht zeigen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::set_ui_language(c.language);
        TimelineWindow f(two_abutting_clips());
        set_playhead(f, sec(1));
        f.run([](EditorCx& cx) { on_timecode_edit_start(cx); });
        ASSERT_TRUE(f.editor().timecode_entry);
        // The entry opens with the playhead's own timecode as its text.
        EXPECT_EQ(f.w.app().read(f.editor().timecode_entry->input).text(), "00:00:01:00");
        f.run([&](EditorCx& cx) {
            (void)cx.app().update(cx.editor.timecode_entry->input,
                                  [&](platform::kit::TextInputState& input,
                                      platform::ui::Context<platform::kit::TextInputState>& ic) {
                                      // Sets the text on the input directly, so only the
                                      // confirming below decides what happens to it.
                                      input.set_text(c.typed, ic);
                                  });
            apply_timecode_entry(cx, TimecodeEntryEvent::Confirm);
        });
        EXPECT_EQ(f.tab().playhead, c.lands);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_FALSE(f.editor().timecode_entry) << "the entry closes in every case";
        // The language is global and outlives the window, so later rows and tests need English put
        // back.
        ui::set_ui_language(ui::UiLanguage::en);
    }
}

// The text is a valid time, so the playhead staying at 0 shows that losing focus drops the entry
// and does not merely fail to read it.
TEST(Navigation, TimecodeEntryClosesOnBlurWithoutApplying) {
    TimelineWindow f(two_abutting_clips());
    f.run([](EditorCx& cx) { on_timecode_edit_start(cx); });
    f.run([](EditorCx& cx) {
        (void)cx.app().update(cx.editor.timecode_entry->input,
                              [](platform::kit::TextInputState& input,
                                 platform::ui::Context<platform::kit::TextInputState>& ic) {
                                  input.set_text("00:00:03:00", ic);
                              });
        apply_timecode_entry(cx, TimecodeEntryEvent::Blur);
    });
    EXPECT_FALSE(f.editor().timecode_entry);
    EXPECT_EQ(f.tab().playhead, sec(0));
}

// At one frame a second, 1.99 s lies just short of frame 2. The entry shows the frame that has
// begun, which is frame 1, while a step counts from the nearest, frame 2, and lands on frame 3. A
// change to one rounding must not spread to the other.
TEST(Navigation, BetweenFramesTheEntryRoundsDownAndAStepRoundsToNearest) {
    TimelineWindow f(two_abutting_clips({1, 1}));
    set_playhead(f, sec(199, 100));
    EXPECT_EQ(timecode_entry_text(f.sequence(), f.tab().playhead), "00:00:01:00");
    f.run([](EditorCx& cx) { step_frames(cx, 1); });
    EXPECT_EQ(f.tab().playhead, sec(3));
}

TEST(Navigation, WordClicksSelectOrExtendFromTheFirstWordThenSeek) {
    using Words = std::optional<std::pair<std::size_t, std::size_t>>;
    // The selection is a pair of first and last word index, both included, with the lower one
    // first. Extending keeps only the old first word as its anchor: {2, 6} extended to 4 becomes
    // {2, 4}, and extended to 0 becomes {0, 2}. The playhead goes to the start of the clicked
    // word, not of the selection.
    struct Case {
        const char* name;
        Words before;
        std::uint64_t index;
        bool extend;
        Words after;
        Time playhead;
    };
    // Word i starts at i + 0.5 s.
    const std::vector<Case> cases{
        {"a click selects the word", Words{{2, 6}}, 4, false, Words{{4, 4}}, sec(9, 2)},
        {"extending without a selection selects the word", {}, 3, true, Words{{3, 3}}, sec(7, 2)},
        {"extending backwards", Words{{3, 3}}, 1, true, Words{{1, 3}}, sec(3, 2)},
        {"extending forwards", Words{{1, 3}}, 4, true, Words{{1, 4}}, sec(9, 2)},
        {"extending inside reaches from the first word", Words{{2, 6}}, 4, true, Words{{2, 4}},
         sec(9, 2)},
        {"extending before the first word", Words{{2, 6}}, 0, true, Words{{0, 2}}, sec(1, 2)},
        {"an index past the words does nothing", Words{{2, 6}}, 10, true, Words{{2, 6}},
         sec(1)},
    };
    ProjectBuilder b = two_abutting_clips();
    document::Transcript transcript;
    // Ten words, so index 10 in the last row is the first one past the end. It must leave both the
    // selection and the playhead at 1 s untouched.
    for (int i = 0; i < 10; ++i)
        transcript.words.push_back({i + 0.5, i + 0.9, " w" + std::to_string(i)});
    document::write_transcript(transcript, b.sequence());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(b);
        set_playhead(f, sec(1));
        f.run([&](EditorCx& cx) {
            cx.editor.transcript_word_selection = c.before;
            on_transcript_word_click(cx, c.index, c.extend);
        });
        EXPECT_EQ(f.editor().transcript_word_selection, c.after);
        EXPECT_EQ(f.tab().playhead, c.playhead);
    }
}

TEST(Navigation, PlayheadToAClipEdgeIsDirect) {
    struct Case {
        const char* name;
        std::uint64_t clip;
        bool end;
        Time lands;
    };
    // Clip 11 ends at 5 s, where it is no longer on screen, so its end edge is one frame earlier
    // at 149/30 s. The unknown clip starts from 1/7 s, which is between frames at 30 fps, so even
    // a rounding of the playhead would be noticed.
    const std::vector<Case> cases{
        {"start", 11, false, sec(3)},
        {"end is one frame before it", 11, true, sec(5) - sec(1, 30)},
        {"an unknown clip leaves the playhead", 99, true, sec(1, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(two_abutting_clips());
        f.run([&](EditorCx& cx) {
            cx.editor.active_document()->playhead = sec(1, 7);
            cx.editor.active_document()->source_shown = true;
            playhead_to_clip(cx, c.clip, c.end);
        });
        EXPECT_EQ(f.tab().playhead, c.lands);
        // Holds for the unknown clip too: the source is hidden whether or not the playhead moves.
        EXPECT_FALSE(f.tab().source_shown);
    }
}

TEST(Navigation, TheKeysRows) {
    struct Case {
        const char* action;
        Time from;
        Time lands;
        double zoom;
    };
    // The zoom starts at 100. Zooming in multiplies it by 1.5 and zooming out by 2/3, so one
    // undoes the other. GoIn and GoOut stay at 4 s because this sequence has no range set.
    const std::vector<Case> cases{
        {"vantor::StepForward", sec(1), sec(31, 30), 100},
        {"vantor::StepBack", sec(1), sec(29, 30), 100},
        {"vantor::NextEdit", sec(1), sec(3), 100},
        {"vantor::PrevEdit", sec(4), sec(3), 100},
        {"vantor::GoStart", sec(4), sec(0), 100},
        {"vantor::GoEnd", sec(4), sec(7), 100},
        {"vantor::GoIn", sec(4), sec(4), 100},
        {"vantor::GoOut", sec(4), sec(4), 100},
        {"vantor::ZoomIn", sec(0), sec(0), 150},
        {"vantor::ZoomOut", sec(0), sec(0), 100 * (2.0 / 3.0)},
        {"vantor::ZoomFit", sec(0), sec(0), 800 / 10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TimelineWindow f(two_abutting_clips());
        set_playhead(f, c.from);
        // Looks the command up by its action name, so a name without a handler fails the row here
        // and not by calling an empty function.
        const EditorActionHandler handler = testing::handler_named(c.action);
        ASSERT_TRUE(handler);
        f.run([&](EditorCx& cx) {
            // Starts the clock at the row's time, so each command is run during playback. The test
            // clock does not advance, and the position still equals the starting one.
            cx.editor.playback = {.start_instant = cx.cx.now(), .start_position = c.from};
            handler(cx);
        });
        EXPECT_EQ(f.tab().playhead, c.lands);
        EXPECT_DOUBLE_EQ(f.tab().zoom, c.zoom);
    }
    // Both commands run in one window, since stopping means something only after the shuttle has
    // started.
    TimelineWindow f(two_abutting_clips());
    for (const char* action : {"vantor::ShuttleForward", "vantor::ShuttleStop"})
        f.run([&](EditorCx& cx) { testing::handler_named(action)(cx); });
    EXPECT_FALSE(f.editor().playing());
}

// A person opens a media card in the viewer, switches the viewer back to the timeline and
// clicks the timeline: Home and End then move the timeline's playhead, whatever had the keys.
TEST(Navigation, AfterTheViewerSwitchAClickOnTheTimelineGivesItHomeAndEnd) {
    ProjectBuilder b(document::FrameRate{30, 1}, 1, 1);
    b.add(2, 10, sec(0), sec(20));
    testing::EditorWindow w;
    // The key bindings have to be in place before the keystrokes further down can reach any
    // command.
    testing::bind_as_the_bootstrap_does(w.app());
    w.open(b.build());
    w.window->resize({1600, 900});
    w.window->settle();
    // The bounds are left, top, width and height. An id that is not found is reported and gives
    // the origin, so the test goes on to its next check.
    const auto centre = [&](std::string_view id) {
        const auto box = testing::dump_bounds(w.window->dump(), id);
        EXPECT_TRUE(box) << id;
        return box ? platform::ui::Point{float((*box)[0] + (*box)[2] / 2),
                                         float((*box)[1] + (*box)[3] / 2)}
                   : platform::ui::Point{};
    };
    // Measured once before the first click, so both clicks hit the same spot even if the first one
    // changes the layout. Together they open the card in the viewer.
    const platform::ui::Point card = centre("media-100");
    w.window->simulate_click(card);
    w.window->simulate_click(card);
    w.window->settle();
    ASSERT_TRUE(w.editor().active_document()->source_shown);
    w.window->simulate_click(centre("monitor-which/1"));
    w.window->settle();
    ASSERT_FALSE(w.editor().active_document()->source_shown);
    const auto area = testing::dump_bounds(w.window->dump(), "timeline-area");
    ASSERT_TRUE(area);
    // An empty stretch of V1, right of its clip.
    const platform::ui::Point empty{float((*area)[0] + (*area)[2] - 40), float((*area)[1] + 55)};
    // End is pressed before Home on purpose: the playhead starts at 0, so Home would prove nothing
    // if it came first. The clip runs from 0 s to 20 s, which gives the two targets.
    for (const auto& [key, at] : {std::pair{"end", sec(20)}, std::pair{"home", sec(0)}}) {
        SCOPED_TRACE(key);
        w.window->simulate_click(empty);
        w.window->settle();
        ASSERT_TRUE(w.window->simulate_keystrokes(key));
        w.window->settle();
        EXPECT_FALSE(w.editor().active_document()->source_shown);
        EXPECT_EQ(w.editor().active_document()->playhead, at);
    }
}

}  // namespace
}  // namespace vantor_app::editor
