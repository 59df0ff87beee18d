// The monitor's actions that carry a control's edit: equal only with the same edit, and each,
// dispatched in the editor window, runs its command.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "platform/ui/action.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using base::Time;

// Equality covers the type of the action and each value it carries. The two unequal effect drags
// differ in one field apiece, first the kind and then the name, so a comparison that skipped
// either would fail here.
TEST(MonitorActions, EqualOnlyWithTheSameEdit) {
    using vantor_edits::DropEffectOnViewer;
    using vantor_edits::EditTimecode;
    using vantor_edits::ScrubSource;
    EXPECT_TRUE(ScrubSource(2.5).equals(ScrubSource(2.5)));
    EXPECT_FALSE(ScrubSource(2.5).equals(ScrubSource(3)));
    EXPECT_TRUE(EditTimecode{}.equals(EditTimecode{}));
    // Different action types are unequal whatever they carry.
    EXPECT_FALSE(EditTimecode{}.equals(ScrubSource(0)));
    const EffectDrag blur{"Blur", "blur.gaussian"};
    EXPECT_TRUE(DropEffectOnViewer(blur).equals(DropEffectOnViewer(blur)));
    EXPECT_FALSE(DropEffectOnViewer(blur).equals(DropEffectOnViewer({"Blur", "vignette"})));
    EXPECT_FALSE(DropEffectOnViewer(blur).equals(DropEffectOnViewer({"Soft", "blur.gaussian"})));
}

// Looks through the video tracks only, so a clip on an audio track, like an unknown id, gives
// false. The kind must match exactly.
bool has_effect(testing::CommandWindow& f, std::uint64_t clip, std::string_view kind) {
    for (const auto& track : *f.sequence().video_tracks)
        for (const document::ClipRef placed : track->clips)
            if (placed->id == clip)
                for (const document::Effect& e : *placed->effects)
                    if (e.kind == kind) return true;
    return false;
}

// Clip 7 on V1 from 0 s to 4 s, the playhead at 1 s.
TEST(MonitorActions, DispatchedInTheWindowTheyRunTheirCommands) {
    // The action is held as a function that makes it, because the table's initializer list copies
    // its rows and a unique_ptr cannot be copied.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<pui::Action>()> action;
        std::function<void(testing::CommandWindow&)> before;
        std::function<void(testing::CommandWindow&)> check;
    };
    const std::vector<Case> cases{
        {"the source slider seeks the source on the frame grid",
         [] { return std::make_unique<vantor_edits::ScrubSource>(2.5); },
         [](testing::CommandWindow& f) { f.show_source({100, {}, {}, Time{}}); },
         [](testing::CommandWindow& f) {
             // A failed ASSERT leaves only this lambda, which is enough to keep the next line from
             // reading an empty source.
             ASSERT_TRUE(f.tab().source);
             EXPECT_EQ(f.tab().source->position, (Time{5, 2}));
             EXPECT_EQ(f.tab().playhead, (Time{1, 1})) << "the sequence stays";
         }},
        {"the timecode opens its entry on the playhead's frame",
         [] { return std::make_unique<vantor_edits::EditTimecode>(); },
         [](testing::CommandWindow&) {},
         [](testing::CommandWindow& f) {
             ASSERT_TRUE(f.editor().timecode_entry);
             EXPECT_EQ(f.w.app().read(f.editor().timecode_entry->input).text(), "00:00:01:00");
         }},
        {"an effect dropped on the viewer goes on the clip at the playhead",
         [] {
             return std::make_unique<vantor_edits::DropEffectOnViewer>(
                 EffectDrag{"Black & White", "black_white"});
         },
         [](testing::CommandWindow&) {},
         [](testing::CommandWindow& f) {
             EXPECT_TRUE(has_effect(f, 7, "black_white"));
             EXPECT_EQ(f.steps(), 1u) << "one undo step";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project and window for each row, so the undo step count of one row cannot include
        // edits from another.
        testing::ProjectBuilder b;
        b.add(2, 7, Time{0, 1}, Time{4, 1});
        testing::CommandWindow f(b);
        f.at(Time{1, 1});
        // The set-up comes before the first settle, so the action meets a window that already
        // reflects it. The check waits until pending work has run and the window has settled
        // again, as it reads the results of the dispatched command.
        c.before(f);
        f.w.window->settle();
        f.w.window->window().dispatch_action(*c.action());
        f.w.test.run_until_parked();
        f.w.window->settle();
        c.check(f);
    }
}

}  // namespace
}  // namespace vantor_app::editor
