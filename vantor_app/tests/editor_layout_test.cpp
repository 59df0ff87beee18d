// The editor layout from the element dump: the tabs, the rows' heights, the columns beside the
// help, the tool row with the palette and the hint, the timeline area with its first fit, and the
// track headers.

#include <gtest/gtest.h>

#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "shell/learn/learn_panel.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/views/coach_mark.hpp"
#include "vantor_app/editor/views/layout.hpp"
#include "vantor_app/editor/views/timeline/track_headers.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::dump_bounds;
using testing::EditorWindow;
using testing::small_project;
using ai::testing::ProjectBuilder;

// The same window opens both documents and the first is never closed, so the strip must appear
// because of the second.
TEST(EditorLayout, TabsOnlyWithTwoDocuments) {
    EditorWindow w;
    w.window->resize({1200, 800});
    w.open(small_project("One"), "One");
    w.window->settle();
    EXPECT_FALSE(dump_bounds(w.window->dump(), "doc-tabs"));
    w.open(small_project("Two"), "Two");
    w.window->settle();
    EXPECT_TRUE(dump_bounds(w.window->dump(), "doc-tabs"));
}

TEST(EditorLayout, UpperRowAndLowerAreaKeepTheirLimits) {
    // One window is too short and one too tall for a proportional split. Each lower limit equals
    // its upper one, so the area must be exactly 220 px or 560 px high.
    const struct {
        float height;
        double lower_min, lower_max;
    } cases[] = {{500, 220, 220}, {2000, 560, 560}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EditorWindow w;
        w.window->resize({1200, c.height});
        w.open(small_project());
        w.window->settle();
        const auto lower = dump_bounds(w.window->dump(), "lower-area");
        ASSERT_TRUE(lower);
        // Index 3 of dumped bounds is the height.
        EXPECT_GE((*lower)[3], c.lower_min);
        EXPECT_LE((*lower)[3], c.lower_max);
    }
}

// The side columns keep their widths; the help stands beside them while the monitor keeps
// monitor_min_width, else it takes the inspector's place, and the monitor with its transport
// stays clear of it. (At 1,100 px the monitor was 104 px wide.)
TEST(EditorLayout, TheHelpStandsBesideTheColumnsOrTakesTheInspectorsPlace) {
    // The columns are 296 px on the left, 320 px for the inspector and 380 px for the help. At
    // 1,100 px without help the monitor gets 1100 - 296 - 320 = 484; with help in the inspector's
    // place, 1100 - 296 - 380 = 424. All three columns take 996 px, so 1,436 px leaves the monitor
    // 440 while 1,435 px would leave 439, and there the inspector gives way.
    const struct {
        float width;
        bool help;
        double monitor;
        bool inspector;
    } cases[] = {
        {1100, false, 484, true}, {1100, true, 424, false}, {1435, true, 759, false},
        {1436, true, 440, true},  {1440, true, 444, true},  {1440, false, 824, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + (c.help ? " with help" : ""));
        EditorWindow w;
        w.window->resize({c.width, 800});
        w.open(small_project());
        // The field is written directly, so notify() is needed to have the editor drawn again.
        w.run([&c](EditorCx& cx) {
            cx.editor.help_shown = c.help;
            cx.notify();
        });
        w.window->settle();
        const auto& dump = w.window->dump();
        const auto monitor = dump_bounds(dump, "/monitor-column");
        const auto inspector = dump_bounds(dump, "/inspector");
        const auto help = dump_bounds(dump, "/help-column");
        const base::JsonObject* transport = testing::dump_node(dump, "transport");
        ASSERT_TRUE(monitor && transport);
        // These two are fatal because the help's and the inspector's bounds are dereferenced below
        // whenever the case expects them.
        ASSERT_EQ(bool(help), c.help);
        ASSERT_EQ(bool(inspector), c.inspector);
        // The predicate alone decides by the width of the window, whether or not the help is open,
        // so it is checked in the cases without help too.
        EXPECT_EQ(help_fits_beside_layout(c.width), c.width >= 1436);
        EXPECT_EQ((*monitor)[0], left_column_width);
        EXPECT_EQ((*monitor)[2], c.monitor);
        // Where the columns other than the help must end: at the help's left edge, or at the
        // window's edge without it.
        const double right = c.help ? (*help)[0] : c.width;
        if (c.help) {
            EXPECT_EQ((*help)[0], c.width - help_column_width);
            EXPECT_EQ((*help)[2], help_column_width);
        }
        if (c.inspector) {
            EXPECT_EQ((*inspector)[2], inspector_column_width);
            // Whichever column stands last must end exactly at that edge, with neither a gap nor
            // an overlap.
            EXPECT_EQ((*inspector)[0] + (*inspector)[2], right);
        } else {
            EXPECT_EQ((*monitor)[0] + (*monitor)[2], right);
        }
        // The play button is looked up inside the transport's own node, so another element with
        // that name elsewhere can't stand in for it.
        const auto play = dump_bounds(base::JsonValue(*transport), "/play");
        ASSERT_TRUE(play);
        EXPECT_LE((*play)[0] + (*play)[2], (*monitor)[0] + (*monitor)[2]);
    }
}

// A coach mark at the inspector shows the inspector: in a narrow window the help steps aside
// for the tour and takes the inspector's place again after it with its article and scroll. A
// mark elsewhere, or a wide window, keeps the layout. (The inspector mark was skipped unseen.)
TEST(EditorLayout, ACoachMarkAtTheInspectorLaysTheInspectorOut) {
    // Only the first case changes the layout: the mark needs the inspector and 1,100 px can't hold
    // both columns. The media mark needs no inspector, and at 1,440 px both fit.
    const struct {
        float width;
        const char* anchor;
        bool inspector, help;
    } cases[] = {
        {1100, "inspector", true, false},
        {1100, "media", false, true},
        {1440, "inspector", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + " " + c.anchor);
        EditorWindow w;
        w.window->resize({c.width, 800});
        w.open(small_project());
        w.run([](EditorCx& cx) {
            cx.editor.help_shown = true;
            cx.notify();
        });
        // The reference is kept through the tour, so the article and scroll read at the end belong
        // to the very panel that was set up here.
        const auto& panel = w.app().read(w.editor().learn_panel);
        w.app().update(w.editor().learn_panel,
                       [](shell::learn::LearnPanel& p, pui::Context<shell::learn::LearnPanel>& cx) {
                           p.open_guide("cut", cx);
                       });
        w.window->settle();
        // The article must be able to scroll further than 60 px, or the offset checked at the end
        // couldn't be reached.
        ASSERT_GT(panel.scroll.max_offset().y, 60);
        // The panel is read as const, so the offset is set through a copy of its handle. Copies
        // share one scroll state, which is why panel.scroll shows 60 later.
        pui::ScrollHandle(panel.scroll).set_offset({0, 60});
        w.window->settle();

        w.run([&c](EditorCx& cx) {
            // The mark's text is a function of the language; this one ignores it and returns a
            // fixed title and body. The last value names the anchor to point at.
            start_tour(cx, {nullptr,
                            [](ui::UiLanguage) {
                                return std::pair<std::string, std::string>{"Here", "This one"};
                            },
                            c.anchor});
        });
        w.window->settle();
        // The card has slid into its place.
        w.test.advance_clock(std::chrono::seconds(1));
        w.window->settle();
        const auto& tour = w.app().read(w.editor().tour);
        // A tour whose anchor isn't laid out skips the mark, and with a single mark it would then
        // have ended.
        ASSERT_TRUE(tour.running()) << "the mark was skipped";
        const auto& dump = w.window->dump();
        const auto inspector = dump_bounds(dump, "/inspector");
        const auto card = dump_bounds(dump, "coach");
        // Gives the bounds at which the anchor was drawn in this window, or nothing if it wasn't.
        const auto marked =
            ui::components::tour::find_tour_anchor(c.anchor, w.window->window().id(), w.app());
        EXPECT_EQ(bool(inspector), c.inspector);
        EXPECT_EQ(bool(dump_bounds(dump, "/help-column")), c.help);
        ASSERT_TRUE(marked && card);
        if (c.anchor == std::string("inspector")) {
            // Inside the inspector's left border.
            EXPECT_EQ(marked->origin.x, (*inspector)[0] + 1);
            // The mark starts 1 px further right than the column but ends at the same edge, so it
            // is 1 px narrower.
            EXPECT_EQ(marked->origin.x + marked->size.width, (*inspector)[0] + (*inspector)[2]);
            EXPECT_EQ(marked->origin.y, (*inspector)[1]);
        }
        // The expected place is computed from the drawn mark and the viewport, so the test ties
        // the card to place_tour_card and not to fixed coordinates.
        const pui::Point at =
            ui::components::tour::place_tour_card(*marked, w.window->window().viewport_size());
        EXPECT_EQ((*card)[0], at.x);
        EXPECT_EQ((*card)[1], at.y);

        // Escape ends the tour, and the layout must return without further help from the test.
        w.window->simulate_keystrokes("escape");
        w.window->settle();
        EXPECT_FALSE(tour.running());
        const auto& after = w.window->dump();
        const auto help = dump_bounds(after, "/help-column");
        ASSERT_TRUE(help);
        EXPECT_EQ((*help)[0], c.width - help_column_width);
        // Back to the rule by width: at 1,100 px the inspector is gone again, at 1,440 px it stays
        // beside the help.
        EXPECT_EQ(bool(dump_bounds(after, "/inspector")), help_fits_beside_layout(c.width));
        EXPECT_EQ(panel.open_guide_id, "cut");
        // The help column was out of the layout during the tour in the first case, so this shows
        // that its scroll lives in the panel and not in the drawn column.
        EXPECT_EQ(panel.scroll.offset().y, 60);
    }
}

// A coach mark dims the editor around it, with the help open or closed: the panels and the top
// bar beside a mark at the inspector are darker than without the tour, the inspector keeps its
// colours, and the window's kept canvas, repainted only where the frame changed, shows the same.
TEST(EditorLayout, ACoachMarkDimsTheEditorAroundIt) {
    // Light and dark, each with and without help, give four runs, each in a window of its own.
    for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        for (const bool help : {false, true}) {
            SCOPED_TRACE(std::string(appearance == ui::Appearance::Dark ? "dark" : "light") +
                         (help ? " with help" : ""));
            EditorWindow w(shell::RecentFiles{}, true);
            ui::set_appearance(appearance, w.app());
            w.window->resize({1100, 700});
            w.open(small_project());
            w.run([help](EditorCx& cx) {
                cx.editor.help_shown = help;
                cx.notify();
            });
            w.window->settle();
            const pui::Size size = w.window->window().viewport_size();
            // The picture before the tour, against which the dimmed one is measured.
            const pui::Pixmap plain = w.window->render(1);
            pui::SceneRenderer kept;
            // This renderer must draw the plain frame first. Only then does its next render start
            // from an old canvas and have to find what changed.
            kept.render(w.window->scene(), size, 1, pui::transparent_black());

            w.run([](EditorCx& cx) {
                start_tour(cx, {nullptr,
                                [](ui::UiLanguage) {
                                    return std::pair<std::string, std::string>{"Here", "This one"};
                                },
                                "inspector"});
            });
            w.window->settle();
            // Time for the card's slide to finish, so both pictures show a frame at rest.
            w.test.advance_clock(std::chrono::seconds(1));
            w.window->settle();
            ASSERT_TRUE(w.app().read(w.editor().tour).running());
            const auto marked = ui::components::tour::find_tour_anchor(
                "inspector", w.window->window().id(), w.app());
            ASSERT_TRUE(marked);
            const pui::Pixmap toured = w.window->render(1);
            // Tolerance 0 and no differing pixels: a full drawing and the partly repainted canvas
            // must agree exactly, so an area wrongly left undrawn shows up here.
            EXPECT_EQ(pui::compare(toured, kept.render(w.window->scene(), size, 1,
                                                       pui::transparent_black()),
                                   0)
                          .differing,
                      0u);

            // Adds the three channels, from 0 for black to 765 for white.
            auto light = [](pui::Rgba8 p) { return int(p.r) + p.g + p.b; };
            for (const pui::Point at : {pui::Point{100, 380}, pui::Point{600, 650},
                                        pui::Point{20, 20}}) {
                SCOPED_TRACE(std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
                // The dimmed point must have less than three quarters of its former light: a white
                // one, at 765, must fall below 573. The chosen points must not be black, since 0
                // is not less than 0.
                EXPECT_LT(light(toured.pixel(at.x, at.y)), light(plain.pixel(at.x, at.y)) * 3 / 4);
            }
            // With the help open, the inspector steps in for the tour in the help's place.
            const pui::Point inside{marked->origin.x + marked->size.width / 2,
                                    marked->origin.y + marked->size.height - 20};
            // Compared only without help: with it open, the plain picture has the help at this
            // spot, so the colours have no common ground.
            if (!help) {
                EXPECT_EQ(toured.pixel(inside.x, inside.y), plain.pixel(inside.x, inside.y));
            }
        }
    }
}

TEST(EditorLayout, ToolRowHoldsThePaletteHintAndZoom) {
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        EditorWindow w;
        ui::set_advanced_mode(advanced, w.app());
        w.window->resize({1400, 800});
        w.open(small_project());
        w.window->settle();
        const auto& dump = w.window->dump();
        for (const char* id :
             {"tools", "snap", "captions-button", "zoom-out", "zoom-fit", "zoom-in", "tool-hint"})
            EXPECT_TRUE(dump_bounds(dump, id)) << id;
        // The two buttons swap with the mode: splitting at the playhead is offered in the simple
        // mode and adding a video track in the advanced one.
        EXPECT_EQ(bool(dump_bounds(dump, "split-here")), !advanced);
        EXPECT_EQ(bool(dump_bounds(dump, "add-video-track")), advanced);
    }
}

TEST(EditorLayout, TheRunningGuideSitsOverTheMonitorAndItsCloseEndsIt) {
    EditorWindow w;
    w.window->resize({1400, 800});
    w.open(small_project());
    w.window->settle();
    // Checked before a guide is set, so the card found later must come from the guide.
    EXPECT_FALSE(dump_bounds(w.window->dump(), "guide")) << "no guide runs";

    EditorGuide guide = guide_of_goal(StarterGoal::youtube);
    // Fatal, because the next line uses the second step.
    ASSERT_GE(guide.steps.size(), 2u);
    // Marking the second step done and not the first leaves the guide unfinished, so it is still
    // running when it is drawn.
    guide.done.insert(guide.steps[1].id);
    w.app().set_global(guide);
    // The guide is a global of the app and not a field of the editor; this has the editor drawn
    // again to show it.
    w.run([](EditorCx& cx) { cx.notify(); });
    w.window->settle();
    const auto column = dump_bounds(w.window->dump(), "monitor-column");
    const auto card = dump_bounds(w.window->dump(), "guide");
    ASSERT_TRUE(column && card);
    // The card is inset 12 px from the monitor column's top left corner.
    EXPECT_EQ((*card)[0], (*column)[0] + 12);
    EXPECT_EQ((*card)[1], (*column)[1] + 12);

    const auto close = dump_bounds(w.window->dump(), "guide/close");
    ASSERT_TRUE(close);
    w.window->simulate_click(
        {float((*close)[0] + (*close)[2] / 2), float((*close)[1] + (*close)[3] / 2)});
    // Lets any work the click has queued finish before the frame is drawn and read.
    w.test.run_until_parked();
    w.window->settle();
    // Closing must end the guide itself and not merely hide its card, so the global state is
    // checked as well as the dump.
    EXPECT_EQ(running_guide(w.app()), nullptr);
    EXPECT_FALSE(dump_bounds(w.window->dump(), "guide"));
}

TEST(EditorLayout, TheTimelineFitsItsFirstPaintedBounds) {
    EditorWindow w;
    w.window->resize({1200, 800});
    w.open(small_project());
    w.window->settle();
    const auto area = dump_bounds(w.window->dump(), "timeline-area");
    ASSERT_TRUE(area);
    const Editor& editor = w.editor();
    // The first star reaches the shared value and its truth says whether bounds have been stored
    // yet; they are stored when the timeline is painted.
    ASSERT_TRUE(*editor.timeline_bounds);
    EXPECT_EQ((*editor.timeline_bounds)->size.width, (*area)[2]);
    const OpenDocument& doc = editor.tabs[0];
    EXPECT_TRUE(doc.sequence_fitted);
    // The track width has a floor of 50 px, and visible_width must hold exactly this value.
    const double track_width = std::max((*area)[2] - 216, 50.0);
    // The zoom has a higher floor of its own, 100 px, and is then clamped to 0.5 to 2000. For an
    // area 1,200 px wide the track would be 984 px and the zoom 984 / 31.5, about 31.24.
    EXPECT_NEAR(doc.zoom, std::clamp(std::max(track_width, 100.0) / 31.5, 0.5, 2000.0), 1e-6);
    EXPECT_EQ(doc.visible_width, float(track_width));
}

TEST(EditorLayout, TrackHeadersShowTagsAndNames) {
    EditorWindow w;
    ui::set_advanced_mode(true, w.app());
    w.window->resize({1200, 900});
    w.open(small_project());
    w.window->settle();
    const auto& dump = w.window->dump();
    // The default tracks: V1 2, V2 3, A1 4 (speech), A2 5 (music).
    for (const std::int64_t id : {2, 3, 4, 5}) {
        EXPECT_TRUE(dump_bounds(dump, "track-head-" + std::to_string(id))) << id;
        EXPECT_TRUE(dump_bounds(dump, "track-lock-" + std::to_string(id))) << id;
    }
    // Hiding is checked on a video track, muting and solo on audio tracks.
    EXPECT_TRUE(dump_bounds(dump, "track-hide-2"));
    EXPECT_TRUE(dump_bounds(dump, "track-mute-4"));
    EXPECT_TRUE(dump_bounds(dump, "track-solo-5"));
}

// In Advanced mode, with a clip selected, the track headers and the inspector's fit choices show
// whole texts in every language: a name too long for one line wraps.
TEST(EditorLayout, TrackNamesAndFitChoicesShowWholeTextsInEveryLanguage) {
    for (std::size_t l = 0; l < ui::language_count; ++l) {
        const auto language = ui::UiLanguage(l);
        SCOPED_TRACE(ui::language_code(language));
        // The language is set without an app, so it outlasts each window here; the last line of
        // the test puts English back for the tests that follow.
        ui::set_ui_language(language);
        EditorWindow w;
        ui::set_advanced_mode(true, w.app());
        w.window->resize({1400, 900});
        ProjectBuilder b;
        b.add(2, 7, {0, 1}, {4, 1});
        w.open(b.build());
        // The fit choices belong to a selected clip, so clip 7 has to be selected before the frame
        // is drawn.
        w.run([](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = {7}; });
        w.window->settle();
        const auto& dump = w.window->dump();
        const auto headers = dump_bounds(dump, "track-headers");
        const auto fit = dump_bounds(dump, "fit-mode");
        ASSERT_TRUE(headers && fit);
        // A text belongs to the box that holds its origin. The right and bottom edges are left
        // out, so a run starting just beside the box isn't counted.
        const auto inside = [](const std::vector<double>& box, pui::Point at) {
            return at.x >= box[0] && at.x < box[0] + box[2] && at.y >= box[1] &&
                   at.y < box[1] + box[3];
        };
        int texts = 0;
        // Reads the glyph runs actually drawn and not the strings asked for, because a shortened
        // text shows its ellipsis only here.
        for (const pui::GlyphRun* run : w.window->scene().all<pui::GlyphRun>()) {
            if (!inside(*headers, run->origin) && !inside(*fit, run->origin)) continue;
            ++texts;
            EXPECT_FALSE(run->line.text.ends_with("…")) << run->line.text;
        }
        // Without a minimum the loop would pass even if no run had been found inside the boxes.
        EXPECT_GE(texts, 7);  // four tags, names and the three choices at the least
    }
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(TrackHeaders, TagsNamesAndMeters) {
    // The row's index counts from 0 while tags count from 1, so index 2 on a video row is V3.
    const auto row = [](bool audio, std::uint64_t index) {
        return TimelineRow{TimelineRowKind::Track, audio, index, 1, 0, 60};
    };
    const auto track = [](std::string name, document::TrackRole role) {
        // The track is made as video even for the audio rows, so the letter of the tag must come
        // from the row.
        document::Track t = document::Track::create(1, document::TrackKind::Video, std::move(name));
        t.role = role;
        return t;
    };
    using R = document::TrackRole;
    // A name the user gave wins, as with "B-roll". An empty name, or one equal to the tag such as
    // "V1" or "A2", counts as no name, and then the role or the row decides: "A2" with the music
    // role reads "Music", an audio row without a role "Sound".
    const struct {
        TimelineRow row;
        document::Track track;
        const char* tag;
        const char* name;
    } cases[] = {
        {row(false, 2), track("", R::None), "V3", "Above the video"},
        {row(false, 0), track("", R::None), "V1", "Video"},
        {row(false, 0), track("V1", R::None), "V1", "Video"},
        {row(false, 1), track("B-roll", R::None), "V2", "B-roll"},
        {row(true, 0), track("", R::Dialogue), "A1", "Speech"},
        {row(true, 1), track("", R::None), "A2", "Sound"},
        {row(true, 1), track("A2", R::Music), "A2", "Music"},
        {row(true, 3), track("", R::Effects), "A4", "Sound effects"},
        {row(true, 4), track("", R::Ambience), "A5", "Background sound"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(track_tag(c.row), c.tag);
        EXPECT_EQ(track_header_name(c.track, c.row), c.name) << c.tag;
    }
    // The meter covers 60 dB: fill = (20 log10(level) + 60) / 60. A level of 0.1 is -20 dB, so 40
    // / 60 = 2/3. At 0.001, which is -60 dB, and at 0 there is no fill at all; levels above 1 stay
    // at a full bar.
    const struct {
        float level;
        std::optional<float> fill;
    } meters[] = {{0.001f, std::nullopt}, {0.0f, std::nullopt},
                  {0.1f, 2.0f / 3},       {0.75f, (20 * std::log10(0.75f) + 60) / 60},
                  {1.0f, 1.0f},           {2.0f, 1.0f}};
    for (const auto& m : meters) {
        const auto fill = track_meter_fill(m.level);
        // Fatal, so that neither optional is dereferenced while empty.
        ASSERT_EQ(fill.has_value(), m.fill.has_value()) << m.level;
        if (fill) {
            EXPECT_NEAR(*fill, *m.fill, 1e-6) << m.level;
        }
    }
    // On a bar 28 px long, two thirds come to 18.67 px.
    EXPECT_NEAR(*track_meter_fill(0.1f) * 28, 18.67, 0.005);
    // -3 dB is a fill of 57 / 60 = 0.95. A level of 0.71 is about -2.97 dB and lands just above
    // it.
    EXPECT_GT(*track_meter_fill(0.71f), 0.95f);  // above -3 dB: the danger colour
}

}  // namespace
}  // namespace vantor_app::editor
