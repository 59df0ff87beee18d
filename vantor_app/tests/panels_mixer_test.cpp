// The audio mixer: its model from the sequence and the playback readings, the mixer commands
// on the stored track, and the elements by mode.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "base/json_write.hpp"
#include "document/audio_effect_chain.hpp"
#include "document/history/commit.hpp"
#include "panel_dump.hpp"
#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/mixer_commands.hpp"
#include "vantor_app/editor/views/panels/mixer.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using testing::EditorWindow;
using testing::jq;
namespace doc = document;

// The expected fill is worked out in Python from the same level: decibels are 20·log10 of the
// level, held at 1e-6 or more, and the span from -60 to 0 dB maps onto 0 to 1. A level of 0.001 is
// -60 dB and so gives 0, while 2.0 is about +6 dB and is capped at 1.
TEST(Mixer, MeterFillAgainstPythonMath) {
    const auto python_fill = [](double level) {
        std::ostringstream exact;
        // Seventeen significant digits let Python read back exactly the same double, so the
        // comparison is not blurred by printing.
        exact << std::setprecision(17) << level;
        return std::stod(
            testing::python_line("import math; print(repr(min(max((20 * math.log10(max(" +
                                 exact.str() + ", 1e-6)) + 60) / 60, 0), 1)))"));
    };
    // The level goes through float before it reaches Python, because meter_fill takes a float. 0.9
    // has no exact float, and passing the double would compare two different inputs at a tolerance
    // of 1e-12.
    for (const double level : {1.0, 0.5, 0.001, 2.0, 1e-9, 0.9})
        EXPECT_NEAR(meter_fill(float(level)), python_fill(double(float(level))), 1e-12) << level;
    // By hand, 0.5 is -6.0206 dB, and (60 - 6.0206) / 60 is 0.89966. The warning starts somewhere
    // above this value and at the latest at a full meter.
    EXPECT_NEAR(meter_fill(0.5f), 0.89966, 1e-5);
    EXPECT_EQ(meter_fill(1.0f), 1);
    EXPECT_TRUE(meter_warns(meter_fill(1.0f)));
    EXPECT_FALSE(meter_warns(meter_fill(0.5f)));
    EXPECT_EQ(meter_fill(std::nullopt), 0);
    // NaN must come out as an empty meter, the same as no reading at all; comparisons with NaN are
    // false, so a plain clamp could let it through.
    EXPECT_EQ(meter_fill(std::nanf("")), 0);
}

TEST(Mixer, DuckAmountReadsFiniteNumbersOnly) {
    // Any of the three JSON number forms is read and then held to 0 through 40, so -4 gives 0 and
    // 55.5 gives 40. The text "12", a boolean and null are not converted; they count as 0, as does
    // a missing key.
    const struct {
        base::JsonValue stored;
        double amount;
    } cases[] = {{base::JsonValue::number(20.0), 20},
                 {base::JsonValue::unsigned_integer(15), 15},
                 {base::JsonValue::integer(-4), 0},
                 {base::JsonValue::number(55.5), 40},
                 {base::JsonValue("12"), 0},
                 {base::JsonValue(true), 0},
                 {base::JsonValue(), 0}};
    for (const auto& c : cases) {
        base::JsonObject extras;
        extras.insert("duck_db", c.stored);
        EXPECT_EQ(duck_amount(extras), c.amount);
    }
    EXPECT_EQ(duck_amount({}), 0);
}

// Sound tracks 3 ("Voice"), 4 (""), 5 ("").
doc::Project mixer_project() {
    // One picture track and three sound tracks, whose ids run on from 3. Two names are left empty
    // so that the model has to supply a title.
    ProjectBuilder b({30, 1}, 1, 3);
    b.track(3).name = "Voice";
    b.track(4).name = "";
    b.track(5).name = "";
    return b.build();
}

TEST(Mixer, ModelTitlesLevelsAndMode) {
    const doc::Project project = mixer_project();
    const doc::Sequence& sequence = *(*project.timeline.sequences)[0];
    // Only track 3 has a level. The other tracks are missing from the map and must read as an
    // empty meter.
    const std::unordered_map<std::uint64_t, float> levels{{3, 1.0f}};
    const MixerModel simple = mixer_model(sequence, false, levels, -14.26);
    ASSERT_EQ(simple.tracks.size(), 3u);
    // The number after A is the place among the sound tracks, counted from 1, and not the track
    // id: ids 3, 4 and 5 become A1, A2 and A3. An empty name falls back to "Sound".
    EXPECT_EQ(simple.tracks[0].title, "A1  Voice");
    EXPECT_EQ(simple.tracks[1].title, "A2  Sound");
    EXPECT_EQ(simple.tracks[2].title, "A3  Sound");
    EXPECT_EQ(simple.tracks[0].meter, 1);
    EXPECT_EQ(simple.tracks[1].meter, 0);
    // Pan is optional in the model and is filled in for the advanced mode only, so the view can
    // leave the control out by looking at the value.
    EXPECT_FALSE(simple.tracks[0].pan);
    EXPECT_TRUE(mixer_model(sequence, true, levels, std::nullopt).tracks[0].pan);
    // The reading is rounded to one decimal, so -14.26 shows as -14.3.
    EXPECT_EQ(loudness_text(*simple.loudness), "-14.3 LUFS");
    // A new project's tracks are named by their tags; they read as their timeline headers do.
    const doc::Project fresh = doc::Project::with_sequence("Film", {1920, 1080, {30, 1}});
    const MixerModel advanced =
        mixer_model(*(*fresh.timeline.sequences)[0], true, {}, std::nullopt);
    ASSERT_EQ(advanced.tracks.size(), 2u);
    EXPECT_EQ(advanced.tracks[0].title, "A1  Speech");
    EXPECT_EQ(advanced.tracks[1].title, "A2  Music");
    // A NaN reading is dropped from the model, as a missing one would be, so no "nan LUFS" can be
    // shown.
    EXPECT_FALSE(mixer_model(sequence, false, levels, std::nan("")).loudness);
}

// Builds the smallest stored effect, an object with nothing but its tag and no parameters.
base::JsonValue entry(std::string tag) {
    base::JsonObject o;
    o.insert("effect", std::move(tag));
    return o;
}

TEST(Mixer, PresetsFollowTheStoredKindsAndKeepWhatTheyCannotRead) {
    base::JsonObject extras;
    base::JsonObject unknown;
    unknown.insert("effect", "from_a_later_version");
    unknown.insert("depth", base::JsonValue::number(0.5));
    // Three stored shapes side by side: an object with an unknown tag, an object with a known tag,
    // and an array whose first element is the tag. The presets have to recognise both known
    // shapes.
    base::JsonArray mixed;
    mixed.push_back(unknown);
    mixed.push_back(entry("equalizer"));
    mixed.push_back(base::JsonArray{base::JsonValue("reverb")});
    extras.insert("effects", mixed);
    // The typed reader gives up on the whole chain when one entry is unreadable. The presets
    // therefore cannot be built on it and must look at the stored entries themselves, or an
    // unknown effect would hide or lose its neighbours.
    EXPECT_TRUE(doc::read_audio_effect_chain(extras).empty());  // one unreadable entry
    EXPECT_EQ(presets_present(extras), (std::array<bool, 5>{true, false, false, false, true}));

    toggle_preset_in_extras(extras, 0);  // removes the equalizer only
    // Two of three entries are left: the unknown one first and the array-shaped reverb after it.
    const base::JsonArray* chain = extras.find("effects")->as_array();
    ASSERT_EQ(chain->size(), 2u);
    // Comparing the written JSON covers the whole entry, so losing the "depth" field would show as
    // well as losing the tag.
    EXPECT_EQ(base::write_json((*chain)[0]), base::write_json(unknown));
    toggle_preset_in_extras(extras, 2);  // appends a de-esser
    EXPECT_EQ(presets_present(extras), (std::array<bool, 5>{false, false, true, false, true}));
    // The list is fetched from extras again because the toggle has just changed it; the earlier
    // pointer is not relied on.
    EXPECT_EQ(base::write_json((*extras.find("effects")->as_array())[0]),
              base::write_json(unknown));

    base::JsonObject full;
    base::JsonArray eight;
    // A chain of eight is full. Switching on another preset leaves it at eight, neither adding a
    // ninth entry nor pushing one out.
    for (int i = 0; i < 8; ++i) eight.push_back(entry("gain"));
    full.insert("effects", eight);
    toggle_preset_in_extras(full, 1);
    EXPECT_EQ(full.find("effects")->as_array()->size(), 8u);

    base::JsonObject only;
    // With no "effects" key yet, the toggle creates the list, and the entry it adds reads back
    // equal to a default Reverb. The second toggle takes out the last entry and the key with it.
    toggle_preset_in_extras(only, 4);
    ASSERT_EQ(doc::read_audio_effect_chain(only).size(), 1u);
    EXPECT_EQ(doc::read_audio_effect_chain(only)[0], doc::AudioEffect(doc::Reverb{}));
    toggle_preset_in_extras(only, 4);
    EXPECT_FALSE(only.contains("effects"));
}

// Finds a track by id in the first sequence of the document's present project. Look the track up
// again after each command instead of keeping the reference, since an edit may replace the track.
// An unknown id throws, which fails the test.
const doc::Track& sound_track(EditorWindow& w, std::uint64_t id) {
    const doc::Sequence& s = *(*w.editor().active_document()->project().timeline.sequences)[0];
    for (const auto& t : *s.audio_tracks)
        if (t->id == id) return *t;
    throw std::logic_error("no track");
}

TEST(MixerCommands, RoleAndMusicUnderSpeech) {
    EditorWindow w;
    ProjectBuilder b({30, 1}, 1, 3);
    // Track 4 already has an amount before it becomes music, while track 3 has none. The pair
    // shows that picking the role fills in 12 only where nothing is stored and keeps an existing
    // 20.
    b.track(4).extras.insert("duck_db", base::JsonValue::number(20.0));
    w.open(b.build());
    w.run([](EditorCx& cx) {
        on_track_role_pick(cx, 3, doc::TrackRole::Music);
        on_track_role_pick(cx, 4, doc::TrackRole::Music);
    });
    EXPECT_EQ(duck_amount(sound_track(w, 3).extras), 12);
    EXPECT_EQ(duck_amount(sound_track(w, 4).extras), 20);
    EXPECT_EQ(sound_track(w, 3).role, doc::TrackRole::Music);
    // Switching off removes the key and does not store 0, so switching on again starts from the
    // default of 12.
    w.run([](EditorCx& cx) { on_track_duck_toggle(cx, 3, false); });
    EXPECT_FALSE(sound_track(w, 3).extras.contains("duck_db"));
    EXPECT_EQ(jq(doc::write_track(sound_track(w, 3)), "has(\"duck_db\")"), "false");
    w.run([](EditorCx& cx) { on_track_duck_toggle(cx, 3, true); });
    EXPECT_EQ(duck_amount(sound_track(w, 3).extras), 12);
    w.run([](EditorCx& cx) { update_editor_duck_amount(cx, 3, std::nan("")); });
    // A NaN amount is stored as null: the key stays, and duck_amount reads null as 0.
    EXPECT_TRUE(sound_track(w, 3).extras.find("duck_db")->is_null());
}

TEST(MixerCommands, PresetToggleOnTheWrittenTrack) {
    EditorWindow w;
    ProjectBuilder b({30, 1}, 1, 1);
    base::JsonArray stored;
    stored.push_back(doc::write_audio_effect(doc::Equalizer{}));
    base::JsonObject unknown;
    unknown.insert("effect", "from_a_later_version");
    stored.push_back(unknown);
    b.track(3).extras.insert("effects", stored);
    w.open(b.build());
    const auto written = [&] { return doc::write_track(sound_track(w, 3)); };
    EXPECT_EQ(presets_present(sound_track(w, 3).extras)[0], true);  // the hand-added equalizer
    // Preset 0 counts as on because an equalizer is in the chain, whoever put it there, so the
    // first toggle removes it and leaves the unknown entry alone.
    w.run([](EditorCx& cx) { on_track_sound_preset_toggle(cx, 3, 0); });
    EXPECT_EQ(jq(written(), ".effects"), "[{\"effect\":\"from_a_later_version\"}]");
    w.run([](EditorCx& cx) { on_track_sound_preset_toggle(cx, 3, 0); });
    // Toggling on appends at the end, so the equalizer now comes after the unknown effect,
    // although it was stored before it. It is written with its parameters and not just its tag.
    EXPECT_EQ(jq(written(), "[.effects[].effect]"), "[\"from_a_later_version\",\"equalizer\"]");
    EXPECT_EQ(jq(written(), ".effects[1].band1_hz"), "250");
    // Removing the last entry drops the key.
    ProjectBuilder c({30, 1}, 1, 1);
    EditorWindow v;
    v.open(c.build());
    v.run([](EditorCx& cx) {
        on_track_sound_preset_toggle(cx, 3, 3);
        on_track_sound_preset_toggle(cx, 3, 3);
    });
    EXPECT_EQ(jq(doc::write_track(sound_track(v, 3)), "has(\"effects\")"), "false");
}

TEST(MixerCommands, VolumeAndPanShareTheLabel) {
    EditorWindow w;
    w.open(mixer_project());
    w.run([](EditorCx& cx) { update_editor_track_pan(cx, 3, 0.4); });
    EXPECT_EQ(sound_track(w, 3).pan, 0.4);
    // This refers to the live history, so the later checks see the steps as they are after each
    // command.
    const auto& history = w.editor().active_document()->edits.history;
    // A pan change is recorded under the volume's label.
    EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Track volume");
    w.run([](EditorCx& cx) { undo_redo(cx, true); });
    EXPECT_EQ(sound_track(w, 3).pan, 0);
    const std::size_t steps = history.steps().size();
    w.run([](EditorCx& cx) { update_editor_track_volume(cx, 99, -6); });
    EXPECT_EQ(history.steps().size(), steps);
}

TEST(Mixer, ElementsByMode) {
    for (const bool advanced : {false, true}) {
        EditorWindow w(shell::RecentFiles{}, true);
        // The mode belongs to the app, so it is set before the probe first renders the panel.
        ui::set_advanced_mode(advanced, w.app());
        ProjectBuilder b({30, 1}, 1, 2);
        // Only track 3 is music, so only it gets the duck switch. No duck amount is stored, so the
        // amount control stays hidden even there.
        b.track(3).role = doc::TrackRole::Music;
        w.open(b.build());
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_audio_mixer(cx); });
        EXPECT_TRUE(probe.has("mix-3"));
        EXPECT_TRUE(probe.has("role-3"));
        EXPECT_TRUE(probe.has("track-vol-3"));
        EXPECT_EQ(probe.has("track-pan-3"), advanced);
        EXPECT_TRUE(probe.has("duck-3"));
        EXPECT_FALSE(probe.has("duck-4"));
        EXPECT_FALSE(probe.has("duck-amount-3"));
        EXPECT_TRUE(probe.has("tfx-4-4"));
        EXPECT_TRUE(probe.has("mix-mute-4"));
        EXPECT_TRUE(probe.has("match-loudness"));
        EXPECT_TRUE(probe.has("add-audio-track"));
        EXPECT_FALSE(probe.has("loudness-now"));
    }
}

// Sixty-four tracks build only the sections in view and near it; scrolled to the end, the last
// ones and the footer, whose controls reach their own track.
TEST(Mixer, SixtyFourTracksBuildOnlyTheSectionsInView) {
    EditorWindow w(shell::RecentFiles{}, true);
    // Sixty-four sound tracks have the ids 3 through 66, which makes mix-3 the first section and
    // mix-66 the last.
    w.open(ProjectBuilder({30, 1}, 1, 64).build());
    testing::PanelProbe probe(w, [](EditorCx& cx) { return render_audio_mixer(cx); });
    EXPECT_TRUE(probe.has("mix-3"));
    EXPECT_FALSE(probe.has("mix-66"));
    EXPECT_FALSE(probe.has("add-audio-track"));
    // Counts the built sections by their mute buttons. The bounds are loose on purpose of layout:
    // the exact number depends on section heights, and only a count far below 64 matters.
    const std::size_t built = testing::dump_count_numbered(probe.window->dump(), "mix-mute");
    EXPECT_GT(built, 1u);
    EXPECT_LT(built, 10u);
    // The distance is far beyond the height of the list, so the scroll stops at the end whatever
    // the sections measure. The window has to settle before the probe looks at the new sections.
    probe.window->simulate_scroll({160, 450}, platform::ui::ScrollDelta::pixels({0, -1e6f}));
    probe.window->settle();
    EXPECT_FALSE(probe.has("mix-3"));
    EXPECT_TRUE(probe.has("mix-66"));
    EXPECT_TRUE(probe.has("add-audio-track"));
    EXPECT_LT(testing::dump_count_numbered(probe.window->dump(), "mix-mute"), 10u);
    probe.click("mix-mute-66");
    EXPECT_TRUE(sound_track(w, 66).muted);
    // The neighbour must stay unmuted: a control tied to its place among the built sections, and
    // not to the track id, could reach the wrong track.
    EXPECT_FALSE(sound_track(w, 65).muted);
}

}  // namespace
}  // namespace vantor_app::editor::panels
