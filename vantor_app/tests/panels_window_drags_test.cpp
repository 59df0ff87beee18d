// The right-hand column driven as the pointer drives it, in the whole editor window: a colour
// slider dragged in steps a frame apart, a look tile pressed, and a mixer volume slider
// dragged; each makes one step that stores what the slider shows at the release.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "editor_commands_fixture.hpp"
#include "panel_dump.hpp"
#include "ui/theme/advanced_mode.hpp"

namespace vantor_app::editor::panels {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
namespace doc = document;
namespace pui = platform::ui;

std::string current_label(CommandWindow& f) {
    const auto& history = f.tab().edits.history;
    return std::string(doc::history::label_text(history.steps()[history.current()].label));
}

// The value the slider `id` shows, as its accessibility record gives it.
double shown_value(CommandWindow& f, std::string_view id) {
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    const base::JsonObject* node = testing::dump_node(dump, std::string(id) + "/track");
    const std::optional<double> value = platform::ui::dump_accessible_number(node, "value");
    EXPECT_TRUE(value) << id;
    return value.value_or(-1e9);
}

// Presses the slider's track at `from` of its width, moves to `to` in 20 steps a frame apart,
// and releases there.
void drag_slider(CommandWindow& f, std::string_view id, float from, float to) {
    f.w.window->settle();
    const auto b = testing::dump_bounds(f.w.window->dump(), std::string(id) + "/track");
    ASSERT_TRUE(b) << id;
    const float y = float((*b)[1] + (*b)[3] / 2);
    const auto x = [&](float share) { return float((*b)[0] + (*b)[2] * share); };
    f.w.window->simulate_mouse_down({x(from), y});
    for (int i = 1; i <= 20; ++i) {
        f.w.test.advance_clock(std::chrono::milliseconds(16));
        f.w.window->simulate_mouse_move({x(from + (to - from) * float(i) / 20), y},
                                        pui::MouseButton::left());
        f.w.window->settle();
    }
    f.w.window->simulate_mouse_up({x(to), y});
    f.w.test.run_until_parked();
    f.w.window->settle();
}

const doc::Effect* effect_of(CommandWindow& f, std::uint64_t clip, std::string_view kind) {
    for (const auto& track : *f.sequence().video_tracks)
        for (const doc::ClipRef c : track->clips)
            if (c->id == clip)
                for (const doc::Effect& e : *c->effects)
                    if (e.kind == kind) return &e;
    return nullptr;
}

TEST(ColourWorkspaceDrags, AnExposureDragIsOneStepStoringTheShownValueAndALookTileIsAnother) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    CommandWindow f(b);
    // Tall enough for the column to show the look tiles without scrolling.
    f.w.window->resize({1600, 2400});
    f.run([](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Colour;
        cx.notify();
    });
    f.select_clips({7});
    const double before = shown_value(f, "cc-exposure-7");
    drag_slider(f, "cc-exposure-7", 0.5f, 0.8f);
    ASSERT_EQ(f.steps(), 1u);
    EXPECT_EQ(current_label(f), "Colour");
    const doc::Effect* basic = effect_of(f, 7, "color.basic");
    ASSERT_TRUE(basic);
    const double stored = basic->params.at("exposure").number_at({0, 1});
    EXPECT_GT(stored, before);
    EXPECT_NEAR(shown_value(f, "cc-exposure-7"), stored, 1e-9);

    f.click("look-3");
    EXPECT_EQ(f.steps(), 2u);
    EXPECT_EQ(current_label(f), "Look");
    const doc::Effect* look = effect_of(f, 7, "color.look");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->params.at("look").number_at({0, 1}), 3);
    // The basic settings stay as the drag left them.
    EXPECT_EQ(effect_of(f, 7, "color.basic")->params.at("exposure").number_at({0, 1}), stored);
}

TEST(AudioWorkspaceDrags, AVolumeDragIsOneTrackVolumeStepStoringTheShownValue) {
    ProjectBuilder b;
    b.add(5, 9, {0, 1}, {4, 1});
    CommandWindow f(b);
    f.w.window->resize({1600, 1200});
    f.run([](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Audio;
        cx.notify();
    });
    drag_slider(f, "track-vol-5", 0.9f, 0.3f);
    ASSERT_EQ(f.steps(), 1u);
    EXPECT_EQ(current_label(f), "Track volume");
    const double stored = f.track(5).volume_db;
    EXPECT_LT(stored, 0);
    EXPECT_NEAR(shown_value(f, "track-vol-5"), stored, 1e-9);
}

}  // namespace
}  // namespace vantor_app::editor::panels
