// Playback control on the editor in its window: the play range, start and stop as the engine
// sees them (through a stand-in device whose core the test renders, and device-less as under
// VANTOR_NO_AUDIO), the sound loads around edits and failed builds, and the Play prepared while
// the playhead rests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/transcript.hpp"
#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "results_fixture.hpp"
#include "sound_environment.hpp"
#include "vantor_app/editor/commands/captions.hpp"
#include "vantor_app/editor/commands/listener_bodies.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/transcript_edits.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/state/monitor/play_preparation.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/views/timeline/track_flags.hpp"

namespace vantor_app::editor::monitor {
namespace {

using base::Time;
using testing::EditorWindow;
using testing::NoAudioVariable;

// A device whose render callback the test runs.
struct HeldCore final : audio::OutputStream {
    // Takes the half of the engine that a real device would run on its own callback. Here nothing
    // renders until a test calls core.render, so the engine's state moves at points the test
    // chooses.
    explicit HeldCore(audio::EngineCore c) : core(std::move(c)) {}
    audio::EngineCore core;
};

struct Counts {
    int opens = 0;
    int builds = 0;
    bool fail_builds = false;
    // Not owned: the stream belongs to the output handed to the editor, so this is valid only
    // while the editor keeps that output. It stays null until an open succeeds.
    HeldCore* device = nullptr;
};

// Services that count what the editor asks for; with `device` a stand-in device, else a
// failing open.
void install_services(EditorWindow& w, const std::shared_ptr<Counts>& counts, bool device) {
    PlaybackSoundServices services;
    services.open_output = [counts,
                            device]() -> std::expected<audio::AudioOutput, base::AudioError> {
        // Counted before the outcome is decided, so failed opens show up as well.
        ++counts->opens;
        if (!device)
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Device, "unplugged"));
        // The engine comes as two halves. The controlling one goes back to the editor in the
        // output, and the rendering one moves into the stream. Commands sent to the first take
        // effect when the second renders.
        auto [engine, core] = audio::AudioEngine::create(48000, 1024);
        auto stream = std::make_unique<HeldCore>(std::move(core));
        // Taken before the stream is moved into the output. Moving the unique_ptr leaves the
        // object where it is, so the pointer stays good.
        counts->device = stream.get();
        return audio::AudioOutput{.device = "stand-in",
                                  .channels = 2,
                                  .sample_rate = 48000,
                                  .buffer_frames = 1024,
                                  .status = std::make_shared<audio::OutputStatus>(),
                                  .engine = std::move(engine),
                                  .stream = std::move(stream)};
    };
    services.build = [counts](SoundRequest request) -> SoundResult {
        ++counts->builds;
        if (counts->fail_builds)
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Invalid, "no"));
        // Successful builds are real ones, so tests can compare the samples they produce.
        return build_playback_sound_job(std::move(request));
    };
    w.app().set_global(std::move(services));
}

// A ten-second sequence (a clip on V1), with In and Out at 2 and 7 s when `ranged`, and the
// source media 100 of 600 s.
document::Project ten_seconds(bool ranged = false) {
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    // The range is a start and a length, so 2 s and 5 s put Out at 7 s.
    if (ranged) builder.sequence().in_out = base::TimeRange{Time{2}, Time{5}};
    return builder.build();
}

// Needs an opened engine: playback_sound and its engine are dereferenced without a check, so a
// start or a load has to come first.
const audio::EngineStatus& engine_status(EditorWindow& w) {
    return w.editor().playback_sound->engine->status();
}

// Applies what the stand-in device was sent, rendering nothing.
void apply_commands(Counts& counts) {
    // An empty buffer holds no frames, so waiting commands are handled while the position stays
    // put. That is what lets tests compare positions exactly.
    counts.device->core.render({}, 2);
}

// Writes the field directly and does not go through a seek, so a running engine is not told about
// it.
void set_playhead(EditorWindow& w, Time t) {
    w.run([&](EditorCx& cx) { cx.editor.active_document()->playhead = t; });
}

TEST(MonitorPlayback, ThePlayRangeFollowsTheMonitorInViewAndTheLoop) {
    struct Case {
        const char* name;
        bool source;
        document::MediaKind kind;
        bool loop;
        std::optional<std::pair<Time, Time>> expected;
    };
    // The program's In and Out, 2 and 7 s, count only with the loop on; otherwise the whole 10 s
    // play. The source follows the same rule with its own 1 and 3 s against the 600 s of media. A
    // still gets 5 s.
    const Case cases[] = {
        {"program", false, document::MediaKind::Video, false, std::pair{Time{0}, Time{10}}},
        {"program loop", false, document::MediaKind::Video, true, std::pair{Time{2}, Time{7}}},
        {"source", true, document::MediaKind::Video, false, std::pair{Time{0}, Time{600}}},
        {"source loop", true, document::MediaKind::Video, true, std::pair{Time{1}, Time{3}}},
        {"still", true, document::MediaKind::Image, false, std::pair{Time{0}, Time{5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow w;
        document::Project project = ten_seconds(true);
        document::make_mut(document::make_mut(project.timeline.media)[0]).kind = c.kind;
        w.open(std::move(project));
        w.run([&](EditorCx& cx) {
            cx.editor.loop = c.loop;
            OpenDocument& tab = *cx.editor.active_document();
            // Set in the program cases too, so the source's marks are present there and must be
            // ignored while source_shown is false.
            tab.source = SourceView{.media = 100, .in = Time{1}, .out = Time{3}, .position = {}};
            tab.source_shown = c.source;
            EXPECT_EQ(play_range(cx.editor), c.expected);
        });
    }
    EditorWindow w;
    w.run([](EditorCx& cx) { EXPECT_FALSE(play_range(cx.editor)); });
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // The project has no media 7. A source view that points at nothing gives no range, and
        // play_range does not fall back to the sequence.
        tab.source = SourceView{.media = 7, .in = {}, .out = {}, .position = {}};
        tab.source_shown = true;
        EXPECT_FALSE(play_range(cx.editor)) << "the source's media is gone";
    });
}

TEST(MonitorPlayback, StartAtNormalSpeedInstallsTheSoundAndPlaysFromTheClock) {
    NoAudioVariable unset(nullptr);
    EditorWindow w;
    auto counts = std::make_shared<Counts>();
    install_services(w, counts, true);
    w.open(ten_seconds());
    set_playhead(w, Time{5, 2});
    w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    // The build runs as a task, so right after the start the load is under way and the engine has
    // nothing to play yet.
    EXPECT_TRUE(w.editor().playback_control.load_in_flight);
    w.test.run_until_parked();
    ASSERT_EQ(counts->builds, 1);
    ASSERT_NE(counts->device, nullptr);
    // The engine's status changes when the device side handles its commands, so this call has to
    // come before the checks on playing and position.
    apply_commands(*counts);
    EXPECT_TRUE(w.editor().playback_control.loaded);
    EXPECT_EQ(w.editor().playback_sound->session, audio::EngineSession::Installed);
    EXPECT_TRUE(engine_status(w).playing.load());
    EXPECT_EQ(engine_status(w).position.load(), 120000u) << "round(48000 x 2.5 s)";

    // Shuttling is silent and builds nothing.
    w.run([](EditorCx& cx) { start_playback(cx, 2.0); });
    apply_commands(*counts);
    EXPECT_FALSE(engine_status(w).playing.load());
    EXPECT_EQ(w.editor().playback.rate, 2.0);
    EXPECT_EQ(counts->builds, 1);

    // Stop clears the meters and the loudness; a second stop changes nothing.
    w.run([](EditorCx& cx) {
        start_playback(cx, 1.0);
        cx.editor.playback_sound->master_left = 0.5;
        cx.editor.playback_sound->live_loudness = -20.0;
        cx.editor.playback_sound->track_levels[5] = 0.5;
    });
    w.test.run_until_parked();
    EXPECT_EQ(counts->builds, 2) << "start at normal speed always rebuilds";
    apply_commands(*counts);
    EXPECT_TRUE(engine_status(w).playing.load());
    w.run([](EditorCx& cx) { stop_playback(cx); });
    apply_commands(*counts);
    EXPECT_FALSE(engine_status(w).playing.load());
    EXPECT_FALSE(w.editor().playing());
    EXPECT_EQ(w.editor().playback_sound->master_left, 0.0f);
    EXPECT_FALSE(w.editor().playback_sound->live_loudness);
    EXPECT_TRUE(w.editor().playback_sound->track_levels.empty());
    w.run([](EditorCx& cx) {
        // Planted after playback has already stopped. If the second stop ran its full course it
        // would reset this to 0.
        cx.editor.playback_sound->master_left = 0.25;
        stop_playback(cx);
        EXPECT_EQ(cx.editor.playback_sound->master_left, 0.25f) << "stopped: nothing happens";
    });
    // One open serves the whole test: stops, the shuttle and the second build all keep the same
    // device.
    EXPECT_EQ(counts->opens, 1);
}

TEST(MonitorPlayback, PlayingFromTheEndRestartsTheRange) {
    struct Case {
        const char* name;
        bool loop;
        Time expected;
    };
    for (const Case& c : {Case{"from 0", false, Time{0}}, Case{"from In", true, Time{2}}}) {
        SCOPED_TRACE(c.name);
        NoAudioVariable none("1");
        EditorWindow w;
        w.open(ten_seconds(true));
        // 10 s is the end of the sequence and also past Out at 7 s, so in both cases there is
        // nothing ahead to play. Without the loop the start goes to 0, and with it to In at 2 s.
        set_playhead(w, Time{10});
        w.run([&](EditorCx& cx) {
            cx.editor.loop = c.loop;
            start_playback(cx, 1.0);
            EXPECT_EQ(cx.editor.playback.start_position, c.expected);
        });
    }
}

TEST(MonitorPlayback, ShuttlingBackFromTheStartStopsOrWraps) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        NoAudioVariable none("1");
        EditorWindow w;
        w.open(ten_seconds(true));
        // Each round starts at the beginning of its own range, In at 2 s with the loop and 0
        // without, so the first step backwards already leaves the range.
        set_playhead(w, loop ? Time{2} : Time{0});
        w.run([&](EditorCx& cx) {
            cx.editor.loop = loop;
            start_playback(cx, -1.0);
        });
        w.test.advance_clock(tick_period);
        EXPECT_EQ(w.editor().playing(), loop);
        if (loop) {
            // The wrap is a new start from the other end, so the start position is Out at 7 s and
            // playback goes on.
            EXPECT_EQ(w.editor().playback.start_position, Time{7}) << "wrapped to the range end";
        } else {
            EXPECT_EQ(w.editor().tabs[0].playhead, Time{0});
        }
    }
}

TEST(MonitorPlayback, WithoutADeviceTheEditorRunsTheEngineWithinItsCaps) {
    struct Case {
        const char* name;
        std::optional<const char*> no_audio;  // none: unset, with a failing device
    };
    for (const Case& c : {Case{"empty variable", ""}, Case{"failed open", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // A null pointer leaves the variable unset, so the editor tries the device and the failing
        // open sends it to the device-less engine. With the variable present no open is tried,
        // which is the difference between 1 and 0 opens below.
        NoAudioVariable variable(c.no_audio.value_or(nullptr));
        // Made before the window, so that a warning logged while the sound is being opened is
        // caught.
        base::test::LogCapture log;
        EditorWindow w;
        auto counts = std::make_shared<Counts>();
        install_services(w, counts, false);
        w.open(ten_seconds());
        w.run([](EditorCx& cx) {
            start_playback(cx, 1.0);
            // A gap of 2 s since the engine last ran.
            cx.editor.playback_sound->last_flush = cx.cx.now() - std::chrono::seconds(2);
        });
        w.test.run_until_parked();
        EXPECT_EQ(counts->opens, c.no_audio ? 0 : 1);
        ASSERT_TRUE(w.editor().playback_sound->core);
        EXPECT_TRUE(w.editor().playback_sound->no_audio);
        EXPECT_EQ(w.editor().playback_sound->engine->sample_rate(), 48000u);
        EXPECT_TRUE(engine_status(w).playing.load());
        // A gap of 2 s is 96000 samples at 48000. Half a second is 24000, and the limit of 8192 is
        // lower still, so one run advances by 8192 from position 0.
        EXPECT_EQ(engine_status(w).position.load(), 8192u) << "0.5 s, then at most 8192";
        const bool warned = std::ranges::any_of(log.records(), [](const auto& r) {
            return r.level == spdlog::level::warn && r.target == kLogTarget &&
                   r.text.starts_with("no sound output: ") &&
                   r.text.find("unplugged") != std::string::npos;
        });
        // The warning belongs to the failed open. Running without sound by choice is not reported.
        EXPECT_EQ(warned, !c.no_audio);
    }
}

TEST(MonitorPlayback, ALoadThatEditsOvertookIsFollowedByOneForTheNewestRevision) {
    NoAudioVariable none("1");
    EditorWindow w;
    auto counts = std::make_shared<Counts>();
    install_services(w, counts, false);
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        // Three loads are asked for in one go, for three revisions, before the first build can
        // run.
        load_playback_sound(cx);
        // Two edits while the build is held.
        for (int i = 0; i < 2; ++i) {
            ++cx.editor.active_document()->edits.edit_count;
            load_playback_sound(cx);
        }
    });
    w.test.run_until_parked();
    // Two builds and not three: the first load's, and one for the newest revision. The edit in
    // between is never built.
    EXPECT_EQ(counts->builds, 2);
    EXPECT_EQ(w.editor().playback_control.loaded, current_sound_key(w.editor()));
    EXPECT_FALSE(w.editor().playback_control.load_in_flight);
}

TEST(MonitorPlayback, AFailedBuildIsNotRetriedUntilTheNextChange) {
    NoAudioVariable none("1");
    EditorWindow w;
    auto counts = std::make_shared<Counts>();
    counts->fail_builds = true;
    install_services(w, counts, false);
    w.open(ten_seconds());
    w.run([](EditorCx& cx) { load_playback_sound(cx); });
    w.test.run_until_parked();
    // Ten ticks give the editor ten chances to try again. The preparation at rest also fails,
    // once, and neither failure is repeated for the same revision.
    w.test.advance_clock(tick_period * 10);
    EXPECT_EQ(counts->builds, 2) << "the load, and the Play prepared at rest once";
    EXPECT_FALSE(w.editor().playback_control.loaded);
    EXPECT_FALSE(w.editor().playback_control.load_in_flight);
    counts->fail_builds = false;
    w.run([](EditorCx& cx) {
        // The edit makes a new sound key, so the earlier failure no longer holds the build back.
        // No tick follows, so the third build is this load alone and no preparation adds a fourth.
        ++cx.editor.active_document()->edits.edit_count;
        load_playback_sound(cx);
    });
    w.test.run_until_parked();
    EXPECT_EQ(counts->builds, 3);
    EXPECT_EQ(w.editor().playback_control.loaded, current_sound_key(w.editor()));
}

// Plays the sequence in view from 0 on the stand-in device, the sound installed and running.
void play_on_device(EditorWindow& w, Counts& counts) {
    w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    w.test.run_until_parked();
    // Tasks first, then commands: the build has to be installed before the engine can be told to
    // play it.
    apply_commands(counts);
    ASSERT_TRUE(engine_status(w).playing.load());
}

TEST(MonitorPlayback, EveryStopOfTheEditorStopsTheEngine) {
    struct Case {
        const char* name;
        void (*act)(EditorCx&);
    };
    // The second tab, at index 1, is the one playing. The cases leave it by switching, closing,
    // opening another, or putting a media item in the source monitor.
    const Case cases[] = {
        {"another tab", [](EditorCx& cx) { activate_tab(cx, 0); }},
        {"the tab closed", [](EditorCx& cx) { close_tab(cx, 1); }},
        {"a new tab",
         [](EditorCx& cx) {
             open_in_tab(cx, ten_seconds(), "New", std::nullopt);
         }},
        {"a media card's double click",
         [](EditorCx& cx) { open_media_in_source(cx, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoAudioVariable unset(nullptr);
        EditorWindow w;
        auto counts = std::make_shared<Counts>();
        install_services(w, counts, true);
        w.open(ten_seconds(), "First");
        w.open(ten_seconds(), "Second");
        play_on_device(w, *counts);
        w.run([&](EditorCx& cx) { c.act(cx); });
        // The stop is a command as well, and the engine reports playing until the device side has
        // handled it.
        apply_commands(*counts);
        EXPECT_FALSE(engine_status(w).playing.load());
        EXPECT_FALSE(w.editor().playing());
    }
}

// A marker row, a caption row and the cut of a word each seek while playing: the engine plays
// on from 3 s, and the next tick, which reads the engine's position, keeps the playhead there.
TEST(MonitorPlayback, APickWhilePlayingSeeksTheSound) {
    struct Case {
        const char* name;
        void (*act)(EditorCx&);
    };
    const Case cases[] = {
        {"a marker row",
         [](EditorCx& cx) {
             // The marker's id is given out by the builder, so it is read back from the sequence
             // in view.
             const document::Sequence& s = *sequence_in_view(*cx.editor.active_document());
             on_marker_row_pick(cx, s.markers->front()->id);
         }},
        {"a caption row",
         [](EditorCx& cx) { on_caption_text_edit_start(cx, 0, "Hello", Time{3}, false); }},
        {"a cut of words",
         [](EditorCx& cx) {
             // The selection runs from word 1 to word 1, counted from zero, so it is the word "b",
             // which starts at 3.0 s. Cutting it puts the playhead where it began.
             cx.editor.transcript_word_selection = std::pair<std::size_t, std::size_t>{1, 1};
             remove_selected_words(cx);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoAudioVariable unset(nullptr);
        EditorWindow w;
        auto counts = std::make_shared<Counts>();
        install_services(w, counts, true);
        ai::testing::ProjectBuilder builder;
        builder.add(2, 1000, Time{0}, Time{10});
        builder.marker(Time{3}, "Here");
        document::Sequence& sequence = builder.sequence();
        sequence.captions = document::captions_to_shared_list({{Time{3}, Time{5}, "Hello", {}}});
        // Marker, caption and second word all sit at 3 s, so the three cases can share the same
        // expected position.
        document::write_transcript({"en", {{1.0, 1.5, "a"}, {3.0, 3.5, "b"}, {6.0, 6.5, "c"}}},
                                   sequence);
        w.open(builder.build());
        play_on_device(w, *counts);
        w.run([&](EditorCx& cx) { c.act(cx); });
        // The cut is an edit and needs a new build. Its task has to finish before the engine's
        // commands are applied.
        w.test.run_until_parked();
        apply_commands(*counts);
        EXPECT_TRUE(engine_status(w).playing.load());
        EXPECT_EQ(engine_status(w).position.load(), 144000u) << "48000 x 3 s";
        w.test.advance_clock(tick_period);
        EXPECT_EQ(w.editor().active_document()->playhead, Time{3});
    }
}

// A ten-second sine tone on A1 (track 3) of a sequence with one video track.
struct ToneProject {
    // Holds the tone file the project points to. The project is moved out into the window, but
    // this object has to outlive the playing because the sound is read from that file.
    base::test::ScratchDir dir;
    document::Project project;

    ToneProject() {
        const std::filesystem::path tone = dir / "tone.wav";
        testing::make(testing::kFfmpeg + "-f lavfi -i sine=frequency=440:duration=10 '" +
                      tone.string() + "'");
        // One video and one audio track, so V1 is track 2 and A1 is track 3. The meter and mute
        // tests use the 3 directly.
        ai::testing::ProjectBuilder builder({30, 1}, 1, 1);
        builder.add(3, 1000, Time{0}, Time{10});
        project = builder.build();
        auto& item = document::make_mut(document::make_mut(project.timeline.media)[0]);
        item.kind = document::MediaKind::Audio;
        item.name = "tone.wav";
        item.path = tone;
        item.duration = Time{10};
        item.audio_channels = 1;
    }
};

float loudest_sample(const audio::AudioPlayback& sound) {
    // Starts at 0, so an empty buffer reads as silent. A test that expects silence has to check as
    // well that something was rendered.
    float peak = 0;
    for (const float sample : sound.scratch) peak = std::max(peak, std::abs(sample));
    return peak;
}

// On the device-less engine the tick renders what was played since the last one: a mute while
// playing is silent after one build, which is swapped in where playback is.
TEST(MonitorPlayback, AnEditWhilePlayingIsHeardWithinOneBuild) {
    NoAudioVariable none("1");
    ToneProject tone;
    EditorWindow w;
    auto counts = std::make_shared<Counts>();
    install_services(w, counts, false);
    w.open(std::move(tone.project));
    w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    w.test.run_until_parked();
    for (int i = 0; i < 30; ++i) w.test.advance_clock(tick_period);
    ASSERT_EQ(counts->builds, 1);
    EXPECT_GT(loudest_sample(*w.editor().playback_sound), 0.05f);

    // The toggle brings about its own load; the test does not ask for one. The count of 2 is the
    // build at the start plus this one.
    w.run([](EditorCx& cx) { toggle_track_flag(cx, 3, TrackFlag::Muted); });
    w.test.run_until_parked();
    EXPECT_EQ(counts->builds, 2);
    EXPECT_EQ(w.editor().playback_control.loaded, current_sound_key(w.editor()));
    const audio::AudioPlayback& sound = *w.editor().playback_sound;
    // 48000 x 2 / 5 is 19200 samples, or 0.4 s. An anchor beyond that shows the new sound took
    // over mid-play and did not begin again at 0.
    EXPECT_GT(sound.anchor_frame, 48000u * 2 / 5) << "swapped in where playback is, after 0.4 s";
    // The scratch buffer still holds samples from before the mute, so one more tick has to render
    // with the new sound before silence can be measured.
    w.test.advance_clock(tick_period);
    EXPECT_TRUE(engine_status(w).playing.load());
    EXPECT_FALSE(sound.scratch.empty());
    EXPECT_EQ(loudest_sample(sound), 0.0f);
    EXPECT_TRUE(w.editor().playing());
}

// The track headers show the levels the tick measures while the tone plays, as the mixer does.
TEST(MonitorPlayback, TheTrackHeaderMetersTheTrackPlaying) {
    NoAudioVariable none("1");
    ToneProject tone;
    EditorWindow w;
    w.window->resize({1400, 900});
    w.open(std::move(tone.project));
    // Looks for the meter inside the header of track 3 and not in the whole dump, so a meter drawn
    // elsewhere, such as in the mixer, does not count.
    const auto meter_shown = [&] {
        w.window->settle();
        const base::JsonObject* head = testing::dump_node(w.window->dump(), "track-head-3");
        EXPECT_TRUE(head);
        return head && testing::dump_node(base::JsonValue(*head), "track-meter");
    };
    EXPECT_FALSE(meter_shown());
    w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    w.test.run_until_parked();
    for (int i = 0; i < 10; ++i) w.test.advance_clock(tick_period);
    // Checked before the view, so a missing meter can be told apart from a level that was never
    // measured.
    ASSERT_GT(w.editor().playback_sound->track_levels.at(3), 0.05f);
    EXPECT_TRUE(meter_shown());
    w.run([](EditorCx& cx) { stop_playback(cx); });
    EXPECT_FALSE(meter_shown());
}

// A finished build is installed only for the tab in view and at the engine's rate.
TEST(MonitorPlayback, AGraphForAnotherTabOrAnotherRateIsDropped) {
    struct Case {
        const char* name;
        bool other_tab;
        std::uint32_t rate;
        bool installed;
    };
    const Case cases[] = {
        {"the tab in view", false, 48000, true},
        {"another tab", true, 48000, false},
        {"another rate", false, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoAudioVariable none("1");
        EditorWindow w;
        const DocumentId first = w.open(ten_seconds(), "First");
        w.open(ten_seconds(), "Second");
        w.run([&](EditorCx& cx) {
            // An ordinary load first, so that the engine and its block size exist for the
            // hand-made build below.
            load_playback_sound(cx);
        });
        w.test.run_until_parked();
        ASSERT_TRUE(w.editor().playback_control.loaded);
        w.run([&](EditorCx& cx) {
            // Cleared so that the install below is the only thing that can set it. The old value
            // would otherwise make a dropped build look installed.
            cx.editor.playback_control.loaded.reset();
            LoadKey key = *current_sound_key(cx.editor);
            // The key names the first tab while the second is in view, as when a build ends after
            // the user has switched. In the third case the key fits and the sound's rate does not:
            // 44100 against the engine's 48000.
            if (c.other_tab) key.document = first;
            const OpenDocument& tab = *cx.editor.active_document();
            SoundResult result = build_playback_sound_job(
                {.source = {},
                 .project = tab.project(),
                 .cache = tab.media_cache,
                 .rate = c.rate,
                 .block_frames = cx.editor.playback_control.block_frames,
                 .plays_source = false,
                 .from = {}});
            ASSERT_TRUE(result);
            install_playback_sound(cx, key, std::move(result));
        });
        EXPECT_EQ(w.editor().playback_control.loaded.has_value(), c.installed);
    }
}

// The tone on the stand-in device, its sound loaded once (which opens the device) and stopped,
// the playhead at `at`.
struct ToneOnDevice {
    // Members are destroyed in reverse order, so the window goes before the tone file and the
    // variable it depends on. The counts go first, but the services hold their own reference to
    // them.
    NoAudioVariable unset{nullptr};
    ToneProject tone;
    EditorWindow w;
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();

    explicit ToneOnDevice(Time at) {
        install_services(w, counts, true);
        w.open(std::move(tone.project));
        // A load and not a start: it opens the device and makes the first build without playing.
        // The later totals of builds all include this one.
        w.run([](EditorCx& cx) { load_playback_sound(cx); });
        w.test.run_until_parked();
        // Set after the tasks have run and before any tick, so nothing is prepared at this
        // position until a test advances the clock.
        set_playhead(w, at);
    }

    void play() {
        w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    }
    // Eight device blocks as the device renders them, interleaved stereo.
    std::vector<float> blocks() {
        // 2 x 1024 floats are one block of 1024 stereo frames. Eight blocks make 8192 frames, or
        // 16384 samples, about 0.17 s of sound.
        std::vector<float> played, out(2 * 1024);
        for (int b = 0; b < 8; ++b) {
            counts->device->core.render(out, 2);
            played.insert(played.end(), out.begin(), out.end());
        }
        return played;
    }
    // Played with no rest before Play: built at Play.
    std::vector<float> played_cold() {
        play();
        w.test.run_until_parked();
        return blocks();
    }
};

void mute_a1(EditorCx& cx) {
    toggle_track_flag(cx, 3, TrackFlag::Muted);
}

TEST(MonitorPlayback, APlayAfterThePlayheadRestedSoundsAtOnceAsOneBuiltAtPlay) {
    // The reference comes from a window of its own that never had a tick before Play. The loudness
    // check below makes sure that equal results do not simply mean two silences.
    const std::vector<float> expected = ToneOnDevice(Time{2}).played_cold();
    ASSERT_GT(*std::ranges::max_element(expected), 0.05f);

    ToneOnDevice rested(Time{2});
    // One tick at rest is enough to start the preparation, and it has built by the time
    // advance_clock returns. The second tick finds the same position and revision and leaves the
    // build alone.
    rested.w.test.advance_clock(tick_period);
    EXPECT_EQ(rested.counts->builds, 2) << "the load, then the Play prepared at the playhead";
    rested.w.test.advance_clock(tick_period);
    EXPECT_EQ(rested.counts->builds, 2) << "prepared once while the playhead stays";
    rested.play();
    EXPECT_FALSE(rested.w.editor().playback_control.load_in_flight) << "nothing left to build";
    // Rendered straight after Play with no tasks run in between, so the samples can only come from
    // what was prepared. They must equal the reference exactly, sample for sample.
    EXPECT_EQ(rested.blocks(), expected);
    EXPECT_TRUE(engine_status(rested.w).playing.load());
    // 96000 for the 2 s start plus 8192 frames rendered gives 104192, so the prepared blocks move
    // the position like any others.
    EXPECT_EQ(engine_status(rested.w).position.load(), 2u * 48000 + 8 * 1024);
    rested.w.test.run_until_parked();
    EXPECT_EQ(rested.counts->builds, 2);
}

// What changes after the preparation is heard at Play: never the block mixed before it.
TEST(MonitorPlayback, ASeekOrAnEditAfterThePreparationIsHeard) {
    struct Case {
        const char* name;
        void (*act)(EditorWindow&);
    };
    const Case cases[] = {
        {"a seek", [](EditorWindow& w) { set_playhead(w, Time{5}); }},
        {"an edit", [](EditorWindow& w) { w.run(mute_a1); }},
        {"a stop elsewhere",
         [](EditorWindow& w) {
             // The shuttle at double speed builds nothing, so the preparation for 2 s may still be
             // there when it stops at 5 s. The next Play must not use it.
             w.run([](EditorCx& cx) { start_playback(cx, 2.0); });
             set_playhead(w, Time{5});
             w.run(stop_playback);
         }},
    };
    const std::vector<float> prepared = ToneOnDevice(Time{2}).played_cold();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToneOnDevice cold(Time{2});
        // The expected sound comes from a second window where the same action was done with no
        // preparation, so each case brings its own reference: the tone from 5 s on, or silence
        // after the mute.
        c.act(cold.w);
        const std::vector<float> expected = cold.played_cold();
        // Makes sure the action changes what is heard. If both were equal, a stale preparation
        // would pass unnoticed.
        EXPECT_NE(expected, prepared);

        ToneOnDevice rested(Time{2});
        rested.w.test.advance_clock(tick_period);
        // Without a preparation in place the case would prove nothing, so this is asserted before
        // the action.
        ASSERT_TRUE(rested.w.editor().playback_control.prepared);
        c.act(rested.w);
        rested.play();
        rested.w.test.run_until_parked();
        EXPECT_EQ(rested.blocks(), expected);
    }
}

// A Play while the preparation at the playhead is under way is the preparation's: it starts
// once that build ends, and nothing else is built.
TEST(MonitorPlayback, APlayDuringThePreparationStartsWhenItEnds) {
    const std::vector<float> expected = ToneOnDevice(Time{2}).played_cold();
    ToneOnDevice t(Time{2});
    t.w.run([](EditorCx& cx) {
        // Both calls are made in one run, so the preparation's build cannot end between them and
        // Play is certain to find it under way.
        prepare_play_at_rest(cx);
        start_playback(cx, 1.0);
    });
    // Play is put on hold and does not start a load of its own. The flag stands for that wait,
    // which is why load_in_flight stays false.
    EXPECT_TRUE(t.w.editor().playback_control.play_waits);
    EXPECT_FALSE(t.w.editor().playback_control.load_in_flight);
    t.w.test.run_until_parked();
    EXPECT_EQ(t.counts->builds, 2) << "the load, then the preparation";
    // The held Play gives the same samples as one built at Play, so waiting for the preparation
    // loses nothing from the beginning of the sound.
    EXPECT_EQ(t.blocks(), expected);
    EXPECT_TRUE(t.w.editor().playing());
}

}  // namespace
}  // namespace vantor_app::editor::monitor
