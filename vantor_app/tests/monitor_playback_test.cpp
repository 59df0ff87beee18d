// Playback control on the editor in its window: the play range, start and stop as the engine
// sees them (through a stand-in device whose core the test renders, and device-less as under
// VANTOR_NO_AUDIO), and the sound loads around edits and failed builds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/editor_tasks.hpp"
#include "vantor_app/editor/monitor/playback.hpp"

namespace vantor_app::editor::monitor {
namespace {

using base::Time;
using testing::EditorWindow;

// Sets VANTOR_NO_AUDIO (or removes it) while it lives.
class NoAudioVariable {
  public:
    explicit NoAudioVariable(const char* value) {
        if (const char* old = std::getenv("VANTOR_NO_AUDIO")) old_ = old;
        if (value)
            ::setenv("VANTOR_NO_AUDIO", value, 1);
        else
            ::unsetenv("VANTOR_NO_AUDIO");
    }
    ~NoAudioVariable() {
        if (old_)
            ::setenv("VANTOR_NO_AUDIO", old_->c_str(), 1);
        else
            ::unsetenv("VANTOR_NO_AUDIO");
    }

  private:
    std::optional<std::string> old_;
};

// A device whose render callback the test runs.
struct HeldCore final : audio::OutputStream {
    explicit HeldCore(audio::EngineCore c) : core(std::move(c)) {}
    audio::EngineCore core;
};

struct Counts {
    int opens = 0;
    int builds = 0;
    bool fail_builds = false;
    HeldCore* device = nullptr;
};

// Services that count what the editor asks for; with `device` a stand-in device, else a
// failing open.
void install_services(EditorWindow& w, const std::shared_ptr<Counts>& counts, bool device) {
    PlaybackSoundServices services;
    services.open_output = [counts,
                            device]() -> std::expected<audio::AudioOutput, base::AudioError> {
        ++counts->opens;
        if (!device)
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Device, "unplugged"));
        auto [engine, core] = audio::AudioEngine::create(48000, 1024);
        auto stream = std::make_unique<HeldCore>(std::move(core));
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
        return build_playback_sound_job(std::move(request));
    };
    w.app().set_global(std::move(services));
}

// A ten-second sequence (a clip on V1), with In and Out at 2 and 7 s when `ranged`, and the
// source media 100 of 600 s.
document::Project ten_seconds(bool ranged = false) {
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    if (ranged) builder.sequence().in_out = base::TimeRange{Time{2}, Time{5}};
    return builder.build();
}

const audio::EngineStatus& engine_status(EditorWindow& w) {
    return w.editor().playback_sound->engine->status();
}

// Applies what the stand-in device was sent, rendering nothing.
void apply_commands(Counts& counts) {
    counts.device->core.render({}, 2);
}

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
    EXPECT_TRUE(w.editor().playback_control.load_in_flight);
    w.test.run_until_parked();
    ASSERT_EQ(counts->builds, 1);
    ASSERT_NE(counts->device, nullptr);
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
        cx.editor.playback_sound->master_left = 0.25;
        stop_playback(cx);
        EXPECT_EQ(cx.editor.playback_sound->master_left, 0.25f) << "stopped: nothing happens";
    });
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
        set_playhead(w, loop ? Time{2} : Time{0});
        w.run([&](EditorCx& cx) {
            cx.editor.loop = loop;
            start_playback(cx, -1.0);
        });
        w.test.advance_clock(tick_period);
        EXPECT_EQ(w.editor().playing(), loop);
        if (loop) {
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
        NoAudioVariable variable(c.no_audio.value_or(nullptr));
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
        EXPECT_EQ(engine_status(w).position.load(), 8192u) << "0.5 s, then at most 8192";
        const bool warned = std::ranges::any_of(log.records(), [](const auto& r) {
            return r.level == spdlog::level::warn && r.target == kLogTarget &&
                   r.text.starts_with("no sound output: ") &&
                   r.text.find("unplugged") != std::string::npos;
        });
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
        load_playback_sound(cx);
        // Two edits while the build is held.
        for (int i = 0; i < 2; ++i) {
            ++cx.editor.active_document()->edits.edit_count;
            load_playback_sound(cx);
        }
    });
    w.test.run_until_parked();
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
    w.test.advance_clock(tick_period * 10);
    EXPECT_EQ(counts->builds, 1);
    EXPECT_FALSE(w.editor().playback_control.loaded);
    EXPECT_FALSE(w.editor().playback_control.load_in_flight);
    counts->fail_builds = false;
    w.run([](EditorCx& cx) {
        ++cx.editor.active_document()->edits.edit_count;
        load_playback_sound(cx);
    });
    w.test.run_until_parked();
    EXPECT_EQ(counts->builds, 2);
    EXPECT_EQ(w.editor().playback_control.loaded, current_sound_key(w.editor()));
}

}  // namespace
}  // namespace vantor_app::editor::monitor
