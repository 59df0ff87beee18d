// Link, switch on or off and Paste Settings on the editor's selected clips: the link ids
// given and taken, the refusals that leave every clip as it was, and what a paste carries.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/edit/lookups.hpp"
#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/clip_settings.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

const std::string kNothing = "There is nothing to change.";
// Toggle and Paste Settings show this when any selected clip is on a locked track, and then change
// none of them.
const std::string kLocked = "That track is locked. Unlock it first.";

// V1: 10 and 11; V2 (locked): 20; A1: 30 linked to 10 by group 7; A2: 40.
ProjectBuilder four_tracks() {
    // Returned by value, so each case can alter its own copy. The group is the last argument, so
    // linked clips have to spell out the name before it.
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5}, "Clip", 7);
    b.add(2, 11, Time{5}, Time{5});
    b.add(3, 20, Time{0}, Time{5});
    b.lock(3);
    b.add(5, 30, Time{0}, Time{5}, "Clip", 7);
    b.add(6, 40, Time{0}, Time{5});
    return b;
}

// Looks through video and audio tracks alike and throws on an unknown id, so a wrong id fails the
// test instead of reading nothing. The reference points into the current project; call it again
// after each command rather than keep it.
const document::ClipBody& body(CommandWindow& f, std::uint64_t id) {
    const document::Sequence& s = f.sequence();
    const auto clip = document::edit::find_clip(s.video_tracks, s.audio_tracks, id);
    if (!clip) throw std::logic_error("no clip " + std::to_string(id));
    return **clip;
}

// One linked clip in the selection is enough to turn the toggle into an unlink; only when none is
// linked do they all get one new group.
TEST(EditorClipSettings, ToggleLinkLinksTheUnlinkedAndUnlinksWhenAnyIsLinked) {
    using Links = std::vector<std::optional<std::uint64_t>>;
    struct Case {
        const char* name;
        std::vector<std::uint64_t> selected;
        // The links of 10, 11, 20, 30 and 40 afterwards.
        Links links;
        std::size_t steps;
    };
    // A lock does not stop linking: 20 joins the group of 11. In the second case 10 brings group
    // 7, so 10 and 40 both end unlinked, while 30, which is not selected, keeps 7 even though no
    // other clip has it now.
    const std::vector<Case> cases{
        {"two unlinked clips, one locked, share a new group",
         {11, 20},
         {7, 100001, 100001, 7, {}},
         1},
        {"one linked among them: unlink, the partner keeps its group",
         {10, 40},
         {{}, {}, {}, 7, {}},
         1},
        {"nothing selected", {}, {7, {}, {}, 7, {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWindow f(four_tracks());
        f.select_clips(c.selected);
        f.command(on_toggle_link);
        Links links;
        // The ids must stay in the order in which the cases list their links.
        for (const std::uint64_t id : {10, 11, 20, 30, 40}) links.push_back(body(f, id).link);
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(f.steps(), c.steps);
        EXPECT_EQ(f.selected(), c.selected);
    }

    // Twice on two unlinked clips: linked, then unlinked again.
    CommandWindow f(four_tracks());
    f.select_clips({11, 40});
    f.command(on_toggle_link);
    EXPECT_EQ(body(f, 11).link, body(f, 40).link);
    // The same two clips are still selected and now linked, so this run takes the unlink side.
    f.command(on_toggle_link);
    EXPECT_FALSE(body(f, 11).link);
    EXPECT_FALSE(body(f, 40).link);
}

TEST(EditorClipSettings, ToggleEnabledSwitchesEachClipOrRefusesThemAll) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> selected;
        std::optional<std::string> toast;
        // 11 and 40 afterwards.
        bool on11, on40;
    };
    // The clips start apart, 11 on and 40 off, and the first case swaps them: each is inverted,
    // not set to a common value. The refused cases expect those starting values, so 11 must not
    // flip before 20 or 99 is found.
    const std::vector<Case> cases{
        {"each flips on its own", {11, 40}, {}, false, true},
        {"a clip on a locked track refuses all", {11, 20}, kLocked, true, false},
        {"a clip that is gone refuses all", {11, 99}, kNothing, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = four_tracks();
        b.track(6).clips.edit_body(0).enabled = false;
        CommandWindow f(b);
        // An ordinary selection would drop 99 before the command saw it, and the third case would
        // then just switch 11 off.
        f.select_stale(c.selected);
        f.command(on_toggle_enabled);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(body(f, 11).enabled, c.on11);
        EXPECT_EQ(body(f, 40).enabled, c.on40);
        EXPECT_EQ(f.steps(), c.toast ? 0u : 1u);
    }
}

// With two clips copied, the settings come from 13, the first one selected, although 11 starts
// earlier on the track.
TEST(EditorClipSettings, PasteSettingsCarriesTheLookEffectsAndSoundButNotTheSpeed) {
    ProjectBuilder b = four_tracks();
    document::ClipBody& source = b.clip(2, 13, Time{20}, Time{2});
    document::make_mut(source.transform).opacity = document::Param::number(40);
    source.blend = document::ClipBlend::Screen;
    source.effects = document::share(std::vector<document::Effect>{{5, "blur.gaussian", true, {}},
                                                                   {6, "color.balance", true, {}}});
    document::make_mut(source.audio).mute = true;
    // Given a speed and a name of its own, so that a paste carrying either one over would show.
    document::ClipBody& slow = b.clip(6, 41, Time{20}, Time{2});
    slow.speed.ratio = 0.5;
    slow.name = "Slow";
    CommandWindow f(b);
    f.select_clips({13, 11});
    f.command(on_copy);
    f.select_clips({41, 40});
    f.command(on_paste_attributes);
    // A paste that works shows no toast, so the one from the copy is still there; a refusal would
    // have replaced it.
    ASSERT_EQ(f.toast(), "Copied.") << "no refusal";

    // Starts with the source's effect ids. Each target gets two effects, and all four ids must
    // differ from these and from each other, since an insert reports false for an id already in
    // the set.
    std::set<std::uint64_t> ids{5, 6};
    for (const std::uint64_t id : {41, 40}) {
        const document::ClipBody& target = body(f, id);
        EXPECT_EQ(target.transform->opacity, document::Param::number(40));
        EXPECT_EQ(target.blend, document::ClipBlend::Screen);
        EXPECT_TRUE(target.audio->mute);
        ASSERT_EQ(target.effects->size(), 2u);
        EXPECT_EQ((*target.effects)[0].kind, "blur.gaussian");
        EXPECT_EQ((*target.effects)[1].kind, "color.balance");
        for (const document::Effect& effect : *target.effects)
            EXPECT_TRUE(ids.insert(effect.id).second) << "effect id " << effect.id << " reused";
    }
    EXPECT_EQ(body(f, 41).speed.ratio, 0.5);
    EXPECT_EQ(body(f, 41).name, "Slow");
    EXPECT_EQ(f.selected(), (std::vector<std::uint64_t>{41, 40}));
    // Both targets change in one step, so a single undo takes the whole paste back.
    EXPECT_EQ(f.steps(), 1u);
}

// The unlocked clip 11 is selected before the locked 20, so a paste that checked each clip only on
// reaching it would already have changed 11. The source's opacity of 40 against the targets' 100
// would make that visible.
TEST(EditorClipSettings, PasteSettingsRefusesALockedClipBeforeChangingAny) {
    ProjectBuilder b = four_tracks();
    document::make_mut(b.clip(2, 13, Time{20}, Time{2}).transform).opacity =
        document::Param::number(40);
    CommandWindow f(b);
    f.select_clips({13});
    f.command(on_copy);
    f.select_clips({11, 20});
    f.command(on_paste_attributes);
    EXPECT_EQ(f.toast(), kLocked);
    EXPECT_EQ(body(f, 11).transform->opacity, document::Param::number(100));
    EXPECT_EQ(body(f, 20).transform->opacity, document::Param::number(100));
    EXPECT_EQ(f.steps(), 0u);
}

TEST(EditorClipSettings, AnEmptyClipboardIsNothingCopiedForSettingsButNothingToChangeForPaste) {
    CommandWindow f(four_tracks());
    f.command(on_paste_attributes);
    EXPECT_EQ(f.toast(), "Nothing has been copied yet.");
    // A selection holding only a clip that is gone still counts as a copy and leaves an empty
    // clipboard, unlike an empty selection, which copies nothing.
    f.select_stale({99});
    f.command(on_copy);
    ASSERT_TRUE(f.editor().clipboard);
    EXPECT_TRUE(f.editor().clipboard->empty());
    // With a clip selected to receive the settings, the refusal can only come from the empty
    // clipboard.
    f.select_clips({11});
    f.command(on_paste_attributes);
    EXPECT_EQ(f.toast(), "Nothing has been copied yet.");
    // The clipboard exists but has no clips, so the paste reports nothing to change; with no
    // clipboard at all it would say that nothing has been copied.
    f.command(on_paste);
    EXPECT_EQ(f.toast(), kNothing);
    EXPECT_EQ(f.steps(), 0u);
}

}  // namespace
}  // namespace vantor_app::editor
