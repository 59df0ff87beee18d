// Drags out of the left panel in the whole editor window, as the pointer makes them: a title card
// double-clicked or dragged onto a track, a sound card dragged onto the Music track, and an
// effect dragged onto the viewer or a timeline clip; the snap guide of a card dragged over the
// timeline.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using testing::CommandWindow;
using testing::ProjectBuilder;
namespace doc = document;
namespace pui = platform::ui;

Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// The centre of the element whose id ends with `suffix`.
pui::Point centre_of(CommandWindow& f, std::string_view suffix) {
    f.w.window->settle();
    const auto b = testing::dump_bounds(f.w.window->dump(), suffix);
    EXPECT_TRUE(b) << suffix;
    if (!b) return {};
    return {float((*b)[0] + (*b)[2] / 2), float((*b)[1] + (*b)[3] / 2)};
}

// A window tall enough for the timeline to show every row of ProjectBuilder's sequence.
void make_tall(CommandWindow& f) {
    f.w.window->resize({1600, 1200});
}

// The window point over the middle of the track's row at time t.
pui::Point on_track(CommandWindow& f, std::uint64_t track, Time t) {
    f.w.window->settle();
    const pui::Point origin = (**f.editor().timeline_bounds).origin;
    const TimelineRows rows = *active_timeline_rows(f.editor());
    const auto row = std::ranges::find(rows.rows, track, &TimelineRow::track_id);
    EXPECT_NE(row, rows.rows.end()) << track;
    const TimelineSpan span = active_span(f.editor());
    const pui::Point at{
        origin.x + track_header_width + x_of_time(span, t),
        origin.y + timeline_ruler_height + row->top + row->height / 2 - f.tab().vertical_scroll};
    EXPECT_TRUE(over_timeline(f.editor(), at)) << "the row is in view";
    return at;
}

// Moves from `from` to `to` in ten steps a frame apart with the button held.
void move_held(CommandWindow& f, pui::Point from, pui::Point to) {
    for (int i = 1; i <= 10; ++i) {
        f.w.test.advance_clock(std::chrono::milliseconds(16));
        const float k = float(i) / 10;
        f.w.window->simulate_mouse_move(
            {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, pui::MouseButton::left());
        f.w.window->settle();
    }
}

// Presses at `from`, moves to `to` with the button held, releases.
void drag(CommandWindow& f, pui::Point from, pui::Point to) {
    f.w.window->simulate_mouse_down(from);
    move_held(f, from, to);
    f.w.window->simulate_mouse_up(to);
    f.w.test.run_until_parked();
    f.w.window->settle();
}

void show_left_tab(CommandWindow& f, std::uint8_t tab) {
    f.run([tab](EditorCx& cx) {
        cx.editor.left_panel_tab = tab;
        cx.notify();
    });
}

// The title clips of the sequence, with their tracks.
std::vector<std::pair<std::uint64_t, std::pair<Time, Time>>> titles(CommandWindow& f) {
    std::vector<std::pair<std::uint64_t, std::pair<Time, Time>>> out;
    for (const auto& track : *f.sequence().video_tracks)
        for (const doc::ClipRef clip : track->clips)
            if (std::holds_alternative<doc::TitleSource>(clip->source))
                out.push_back({track->id, {clip.start(), clip.end()}});
    return out;
}

// V1..V3 are tracks 2..4, A1 and A2 5 and 6; clip 7 on V1 from 0 s to 10 s.
ProjectBuilder one_clip() {
    ProjectBuilder b;
    b.add(2, 7, sec(0), sec(10));
    return b;
}

TEST(TitleCards, ADoubleClickAddsOneTitleOnV2AndNoTrack) {
    CommandWindow f(one_clip());
    show_left_tab(f, panels::left_tab_titles);
    const pui::Point card = centre_of(f, "template-0");
    f.w.window->simulate_click(card);
    f.w.window->simulate_click(card);
    f.w.window->settle();
    EXPECT_EQ(
        titles(f),
        (std::vector<std::pair<std::uint64_t, std::pair<Time, Time>>>{{3, {sec(0), sec(4)}}}));
    EXPECT_EQ(f.sequence().video_tracks->size(), 3u);
    EXPECT_EQ(f.steps(), 1u);
}

TEST(TitleCards, ADraggedCardLandsOnTheTrackAndTimeItIsDroppedAt) {
    CommandWindow f(one_clip());
    show_left_tab(f, panels::left_tab_titles);
    drag(f, centre_of(f, "template-0"), on_track(f, 2, sec(5)));
    EXPECT_EQ(
        titles(f),
        (std::vector<std::pair<std::uint64_t, std::pair<Time, Time>>>{{2, {sec(5), sec(9)}}}));
    EXPECT_EQ(f.spans(2), (std::vector<std::pair<Time, Time>>{
                              {sec(0), sec(5)}, {sec(5), sec(4)}, {sec(9), sec(1)}}))
        << "the title overwrites the clip under it";
    EXPECT_EQ(f.steps(), 1u);
}

// The x of each one-pixel line drawn down the timeline's rows: the playhead's and the snap
// guide's.
std::vector<float> lines_down_the_rows(CommandWindow& f) {
    f.w.window->settle();
    const pui::Bounds area = **f.editor().timeline_bounds;
    std::vector<float> xs;
    for (const pui::Quad* quad : f.w.window->scene().all<pui::Quad>())
        if (quad->bounds.size.width == 1 && quad->bounds.origin.x > area.origin.x &&
            quad->bounds.origin.y == area.origin.y + timeline_ruler_height &&
            quad->bounds.size.height > 100)
            xs.push_back(quad->bounds.origin.x);
    return xs;
}

TEST(CardDrags, OverTheTimelineTheSnapGuideShowsWhereTheDropWouldSnapUntilItLeavesOrEnds) {
    struct Case {
        const char* name;
        std::uint8_t tab;
        const char* card;
        bool snap;
    };
    const std::vector<Case> cases{
        {"a media card", panels::left_tab_media, "media-100", true},
        {"a title card", panels::left_tab_titles, "template-0", true},
        {"a title card with Snap off", panels::left_tab_titles, "template-0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWindow f(one_clip());
        make_tall(f);
        shell::change_app_preferences(f.w.app(), [&](shell::Preferences& p) { p.snap = c.snap; });
        show_left_tab(f, c.tab);
        // Clip 7 ends at 10 s; the card's start is held 3 px before it, over V2.
        const pui::Point end = on_track(f, 3, sec(10));
        const pui::Point near_end{end.x - 3, end.y};
        const std::vector<float> before = lines_down_the_rows(f);
        const pui::Point card = centre_of(f, c.card);
        f.w.window->simulate_mouse_down(card);
        move_held(f, card, near_end);
        std::vector<float> guide = lines_down_the_rows(f);
        std::erase_if(guide, [&](float x) { return std::ranges::count(before, x) > 0; });
        EXPECT_EQ(guide, c.snap ? std::vector<float>{end.x} : std::vector<float>{});
        move_held(f, near_end, card);
        EXPECT_EQ(lines_down_the_rows(f), before) << "the guide goes when the card leaves";
        move_held(f, card, near_end);
        f.w.window->simulate_mouse_up(near_end);
        f.w.test.run_until_parked();
        EXPECT_EQ(lines_down_the_rows(f).size(), before.size()) << "and when it is dropped";
        EXPECT_FALSE(f.editor().snap_indicator);
        const auto v2 = f.spans(3);
        ASSERT_EQ(v2.size(), 1u);
        if (c.snap) {
            EXPECT_EQ(v2[0].first, sec(10));
        } else {
            EXPECT_LT(v2[0].first, sec(10));
        }
    }
}

TEST(MediaCards, ASoundCardDroppedOnTheEmptyA2LandsThereAndLeavesA1) {
    ProjectBuilder b = one_clip();
    b.add(5, 8, sec(0), sec(10), "Clip", std::nullopt);
    doc::Project project = b.build();
    doc::MediaItem sound = *(*project.timeline.media)[0];
    sound.id = 102;
    sound.name = "tone.wav";
    sound.kind = doc::MediaKind::Audio;
    sound.duration = sec(8);
    doc::make_mut(project.timeline.media).push_back(doc::share(std::move(sound)));
    CommandWindow f(std::move(project));
    make_tall(f);
    show_left_tab(f, panels::left_tab_media);
    drag(f, centre_of(f, "media-102"), on_track(f, 6, sec(2)));
    EXPECT_EQ(f.spans(6), (std::vector<std::pair<Time, Time>>{{sec(2), sec(8)}}));
    EXPECT_EQ(f.spans(5), (std::vector<std::pair<Time, Time>>{{sec(0), sec(10)}}));
}

// The clips of the sequence that carry the effect, V1 first.
std::vector<std::uint64_t> clips_with_effect(CommandWindow& f, std::string_view kind) {
    std::vector<std::uint64_t> out;
    for (const doc::TrackList* tracks : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **tracks)
            for (const doc::ClipRef placed : track->clips)
                if (std::ranges::any_of(*placed->effects,
                                        [&](const doc::Effect& e) { return e.kind == kind; }))
                    out.push_back(placed->id);
    return out;
}

TEST(EffectDrops, AnEffectDroppedOnATimelineClipGoesOnThatClip) {
    struct Case {
        const char* name;
        std::uint64_t track;
        Time at;
        std::vector<std::uint64_t> with_effect;
    };
    // Clip 7 on V1 from 0 s to 10 s, clip 8 on V2 over it from 0 s to 4 s, sound clip 9 on A1;
    // clip 7 is selected and the playhead is on clip 8.
    const std::vector<Case> cases{
        {"the upper clip", 3, sec(2), {8}},
        {"the clip under the pointer, not the selected or shown one", 2, sec(6), {7}},
        {"no clip under the pointer", 2, sec(12), {}},
        {"an empty track over a clip", 4, sec(2), {}},
        {"a sound clip", 5, sec(2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = one_clip();
        b.add(3, 8, sec(0), sec(4));
        b.add(5, 9, sec(0), sec(10));
        CommandWindow f(b);
        make_tall(f);
        f.select_clips({7});
        f.at(sec(1));
        show_left_tab(f, panels::left_tab_effects);
        drag(f, centre_of(f, "fx-black_white"), on_track(f, c.track, c.at));
        EXPECT_EQ(clips_with_effect(f, "black_white"), c.with_effect);
        EXPECT_EQ(f.steps(), c.with_effect.size()) << "one undo step";
        EXPECT_EQ(f.toast(), std::nullopt);
        EXPECT_EQ(f.sequence().video_tracks->size(), 3u);
        EXPECT_EQ(f.spans(2), (std::vector<std::pair<Time, Time>>{{sec(0), sec(10)}}));
    }
}

TEST(EffectDrops, AnEffectDroppedOnTheViewerGoesOnTheClipItShowsAtThePlayhead) {
    struct Case {
        const char* name;
        Time playhead;
        bool on_viewer;
        std::vector<std::uint64_t> with_effect;
        std::optional<std::string> toast;
    };
    // Clip 7 on V1 from 0 s to 10 s, clip 8 on V2 over it from 0 s to 4 s; clip 7 is selected.
    const std::vector<Case> cases{
        {"the top clip at the playhead", sec(1), true, {8}, std::nullopt},
        {"the clip below when the top one has ended", sec(6), true, {7}, std::nullopt},
        {"no clip at the playhead", sec(12), true, {}, "There is no clip at the playhead."},
        {"dropped beside the viewer", sec(1), false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = one_clip();
        b.add(3, 8, sec(0), sec(4));
        CommandWindow f(b);
        f.select_clips({7});
        f.at(c.playhead);
        show_left_tab(f, panels::left_tab_effects);
        f.run([](EditorCx& cx) {
            auto pixels = std::make_shared<std::vector<std::uint8_t>>(32 * 18 * 4, 128);
            cx.editor.frame_view.present(std::move(pixels), 32, 18);
            cx.notify();
        });
        drag(f, centre_of(f, "fx-black_white"),
             c.on_viewer ? centre_of(f, "viewer") : centre_of(f, "fx-blur.gaussian"));
        std::vector<std::uint64_t> with_effect;
        for (const std::uint64_t clip : {7, 8})
            for (const auto& track : *f.sequence().video_tracks)
                for (const doc::ClipRef placed : track->clips)
                    if (placed->id == clip &&
                        std::ranges::any_of(*placed->effects, [](const doc::Effect& e) {
                            return e.kind == "black_white";
                        }))
                        with_effect.push_back(clip);
        EXPECT_EQ(with_effect, c.with_effect);
        EXPECT_EQ(f.steps(), c.with_effect.size());
        EXPECT_EQ(f.toast(), c.toast);
    }
}

}  // namespace
}  // namespace vantor_app::editor
