// The timeline's frame from plain inputs: the view values it writes back, the rows, clips,
// tiles and labels it draws, and the culling of long tracks against the whole walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "timeline_scene.hpp"
#include "ui/theme/swatches.hpp"

namespace vantor_app::editor::timeline {
namespace {

using testing::a1;
using testing::all_labels;
using testing::all_ops;
using testing::Scene;
using testing::secs;
using testing::v1;
using testing::v2;

// Picks the operations of one type out of the frame's variants, as copies in the order all_ops
// gives them, so tests can index the result.
template <class Op>
std::vector<Op> ops_of(const TimelineFrame& f) {
    std::vector<Op> out;
    for (const auto& op : all_ops(f))
        if (const auto* o = std::get_if<Op>(&op)) out.push_back(*o);
    return out;
}

std::vector<TimelineLabel> labels_of(const TimelineFrame& f, LabelKind kind) {
    std::vector<TimelineLabel> out;
    for (const auto& l : all_labels(f))
        if (l.kind == kind) out.push_back(l);
    return out;
}

// Clip bodies are the only fills of radius 8.
std::vector<FillRect> bodies(const TimelineFrame& f) {
    auto fills = ops_of<FillRect>(f);
    // Other fills, such as the 3 px strip and the waveform bars, have other radii and drop out
    // here. A new fill of radius 8 would be counted as a clip by each test that uses this.
    std::erase_if(fills, [](const FillRect& r) { return r.radius != 8; });
    return fills;
}

// The text of the one clip label, whichever kind it has: video clips get chips, audio clips plain
// labels. With none or several it returns a count such as "(2 labels)", which fails a comparison
// with a readable message instead of indexing an empty list.
std::string clip_text(const TimelineFrame& f) {
    auto chips = labels_of(f, LabelKind::ClipChip);
    auto plain = labels_of(f, LabelKind::Clip);
    chips.insert(chips.end(), plain.begin(), plain.end());
    return chips.size() == 1 ? chips[0].text : "(" + std::to_string(chips.size()) + " labels)";
}

// Each case puts raw view values into the scene and reads the corrected ones from the built frame,
// which is where the fitted zoom and the limited scrolls come back.
TEST(TimelineFrame, ViewValuesWrittenBack) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> setup;
        std::function<void(const TimelineFrame&)> check;
    };
    const auto ten_seconds = [](Scene& s) { s.clip(v1, 10, {}, secs(10)); };
    const Case cases[] = {
        {"first fit of 10 s in 1000 px",
         [&](Scene& s) {
             ten_seconds(s);
             s.input.view.fitted = false;
             s.input.area = Point{1000, 300};
         },
         [](const TimelineFrame& f) {
             // The tracks get 1000 - 216 = 784 px, as 216 px at the left are not theirs. Spread
             // over 31.5 s that is 784 / 31.5 = 24.89 px a second, so the 10 s clip leaves room
             // after its end. The flag comes back true, as the fit is done.
             EXPECT_TRUE(f.view.fitted);
             EXPECT_NEAR(f.view.zoom, 784.0 / 31.5, 1e-9);
             EXPECT_NEAR(f.view.zoom, 24.89, 0.005);
             EXPECT_EQ(f.view.scroll, 0);
         }},
        {"first fit of an hour",
         [](Scene& s) {
             // The clip starts at zero, and the view starts with a zoom of 55 and a scroll of 7
             // that the fit must overwrite.
             s.clip(v1, 10, {}, secs(3600));
             s.input.view = {55, 7, 900, 0, false};
         },
         [](const TimelineFrame& f) {
             // The zoom stops at 0.5 px a second, which still draws the hour 1800 px wide.
             EXPECT_EQ(f.view.zoom, 0.5);
             EXPECT_EQ(f.view.scroll, 0);
         }},
        {"no fit before the first paint",
         [&](Scene& s) {
             ten_seconds(s);
             s.input.view.fitted = false;
             // Without a measured area the frame assumes 1200 × 300, giving 1200 - 216 = 984 px of
             // tracks. The fit must wait for a real size, so the flag stays false and the zoom
             // stays 100.
             s.input.area.reset();
         },
         [](const TimelineFrame& f) {
             EXPECT_FALSE(f.view.fitted);
             EXPECT_EQ(f.view.zoom, 100);
             EXPECT_EQ(f.area, (Point{1200, 300}));
             EXPECT_EQ(f.view.visible_width, 984);
         }},
        {"track width 50 below 266 px",
         [](Scene& s) {
             // 200 - 216 would be negative; the width handed back never falls under 50, the value
             // reached at 216 + 50 = 266 px.
             s.input.area = Point{200, 300};
         },
         [](const TimelineFrame& f) { EXPECT_EQ(f.view.visible_width, 50); }},
        {"content of 500 px in 300 stops at 250",
         [](Scene& s) {
             // 4 video rows of 60 and 5 audio rows of 52.
             for (std::uint64_t id = 6; id < 11; ++id) {
                 // Ids 6 and 7 become video tracks, 8 to 10 audio tracks, on top of the two of
                 // each kind the scene starts with.
                 document::TrackList& list =
                     id < 8 ? s.sequence.video_tracks : s.sequence.audio_tracks;
                 auto tracks = *list;
                 tracks.push_back(document::share(document::Track::create(
                     id, id < 8 ? document::TrackKind::Video : document::TrackKind::Audio, "T")));
                 // A shared list is not changed in place: its entries are copied, one is added,
                 // and the result is shared anew.
                 list = document::share_list<document::Track>(std::move(tracks));
             }
             s.input.area = Point{1000, 300};
             s.input.view.vertical_scroll = 1e6;
         },
         [](const TimelineFrame& f) {
             // 4 × 60 + 5 × 52 = 500. The scroll asked for is far past the end and comes back as
             // 250, so 250 of the area's 300 px count as room for the rows.
             EXPECT_EQ(f.rows.total_height, 500);
             EXPECT_EQ(f.view.vertical_scroll, 250);
         }},
        {"everything fits: 0",
         [](Scene& s) {
             s.input.area = Point{1000, 300};
             s.input.view.vertical_scroll = 40;
         },
         [](const TimelineFrame& f) {
             // The scene's own tracks take 2 × 60 + 2 × 52 = 224 px, less than the 250 px of room,
             // so the scroll of 40 is dropped.
             EXPECT_EQ(f.rows.total_height, 224);
             EXPECT_EQ(f.view.vertical_scroll, 0);
         }},
        {"a negative scroll is 0", [](Scene& s) { s.input.view.vertical_scroll = -5; },
         [](const TimelineFrame& f) { EXPECT_EQ(f.view.vertical_scroll, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setup(s);
        c.check(s.build());
    }
}

TEST(TimelineFrame, RowsUnderTheRulerAndClipsAtTheEdge) {
    // Six video rows of 60 and two audio rows: the top row ends at the ruler at v = 60.
    const auto scene = [](float v, double scroll) {
        auto s = std::make_unique<Scene>();
        // Four more video tracks join the scene's two. The last, id 9, is the top row and holds
        // the only clip.
        for (std::uint64_t id = 6; id < 10; ++id) {
            auto list = *s->sequence.video_tracks;
            list.push_back(
                document::share(document::Track::create(id, document::TrackKind::Video, "V")));
            s->sequence.video_tracks = document::share_list<document::Track>(std::move(list));
        }
        s->clip(9, 10, {}, secs(1));
        s->input.view.vertical_scroll = v;
        s->input.view.scroll = scroll;
        return s;
    };
    // Both edges are inclusive. At v = 60 the row just touches the ruler and is drawn, at 60.5 it
    // is gone. A scroll of 1.0 s puts the end of the 1 s clip exactly on the tracks' left edge;
    // 1.00001 s moves it 0.001 px past and the clip is culled.
    const struct {
        float v;
        double scroll;
        bool drawn;
    } cases[] = {{60, 0, true}, {60.5f, 0, false}, {0, 1.0, true}, {0, 1.00001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "v " << c.v << " scroll " << c.scroll);
        auto s = scene(c.v, c.scroll);
        const TimelineFrame f = s->build();
        EXPECT_EQ(bodies(f).size(), c.drawn ? 1u : 0u);
    }
}

TEST(TimelineFrame, ClipBodiesDimmingAndLabels) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> setup;
        std::function<void(const TimelineFrame&)> check;
    };
    // The returned check holds its own copy of the text, since it runs long after this call has
    // ended.
    const auto label_is = [](std::string text) {
        return [text](const TimelineFrame& f) { EXPECT_EQ(clip_text(f), text); };
    };
    // The speed cases bracket a tolerance: 0.0000005 off normal speed counts as normal and adds
    // nothing, while 0.000002 off is shown, though it rounds to "100%". Reversing is named even at
    // normal speed.
    const Case cases[] = {
        {"a 1 px clip has a 2 px body", [](Scene& s) { s.clip(v1, 10, secs(1), secs(0.01)); },
         [](const TimelineFrame& f) {
             // 0.01 s at 100 px a second is 1 px, widened to 2 so the clip can still be seen. It
             // starts at 216 + 1 × 100 = 316.
             ASSERT_EQ(bodies(f).size(), 1u);
             EXPECT_EQ(bodies(f)[0].rect.width, 2);
             EXPECT_EQ(bodies(f)[0].rect.x, 316);
         }},
        {"speed 1.5", [](Scene& s) { s.clip(v1, 10, {}, secs(2), "A").speed.ratio = 1.5; },
         label_is("A  150%")},
        {"speed 1.000002",
         [](Scene& s) { s.clip(v1, 10, {}, secs(2), "A").speed.ratio = 1.000002; },
         label_is("A  100%")},
        {"speed 1.0000005",
         [](Scene& s) { s.clip(v1, 10, {}, secs(2), "A").speed.ratio = 1.0000005; }, label_is("A")},
        {"reversed at normal speed",
         [](Scene& s) { s.clip(v1, 10, {}, secs(2), "A").speed.reverse = true; },
         label_is("A  backwards")},
        {"remapped at another speed",
         [](Scene& s) {
             // A constant remap holds one picture, so the label says "still" and the ratio of 2 is
             // not shown as a percentage.
             auto& c = s.clip(v1, 10, {}, secs(2), "A");
             c.speed.ratio = 2;
             c.time_remap = document::Param::number(1);
         },
         label_is("A  still")},
        {"missing media",
         [](Scene& s) {
             s.clip(v1, 10, {}, secs(2), "A");
             s.missing = {testing::video_media};
         },
         [](const TimelineFrame& f) {
             const auto chips = labels_of(f, LabelKind::ClipChip);
             ASSERT_EQ(chips.size(), 1u);
             EXPECT_EQ(chips[0].text, "A  (missing)");
             // Missing media draws no thumbnails at all, even though the scene could supply tiles,
             // and the body takes the grey text colour in place of the clip's own.
             EXPECT_TRUE(ops_of<ImageOp>(f).empty());
             EXPECT_EQ(bodies(f)[0].colour,
                       times_alpha(view_colours(ui::light_theme_colours()).text_secondary, 0.24f));
         }},
        {"a missing audio clip is labelled in the warning colour",
         [](Scene& s) {
             s.clip(a1, 10, {}, secs(2), "A", document::MediaSource{testing::audio_media});
             s.missing = {testing::audio_media};
         },
         [](const TimelineFrame& f) {
             // Audio clips have plain labels, not chips, so the missing state is told by the
             // colour of the text itself.
             const auto plain = labels_of(f, LabelKind::Clip);
             ASSERT_EQ(plain.size(), 1u);
             EXPECT_EQ(plain[0].colour, view_colours(ui::light_theme_colours()).warning);
         }},
        {"no label narrower than 1 px", [](Scene& s) { s.clip(v1, 10, {}, secs(0.12)); },
         [](const TimelineFrame& f) {
             // The clip is 12 px wide: its body is drawn, but the label's margins leave it less
             // than 1 px.
             EXPECT_EQ(bodies(f).size(), 1u);
             EXPECT_TRUE(labels_of(f, LabelKind::ClipChip).empty());
         }},
        {"no hint once a clip exists, out of view too",
         [](Scene& s) { s.clip(a1, 10, secs(5000), secs(1)); },
         [](const TimelineFrame& f) {
             // The hint depends on whether the sequence has clips, not on whether any is drawn:
             // this one lies at 5000 s, far outside the view, and still removes it.
             EXPECT_TRUE(labels_of(f, LabelKind::EmptyHint).empty());
             EXPECT_TRUE(bodies(f).empty());
         }},
        {"the hint without clips", [](Scene&) {},
         [](const TimelineFrame& f) { EXPECT_EQ(labels_of(f, LabelKind::EmptyHint).size(), 1u); }},
        {"caption line feeds as spaces",
         [](Scene& s) {
             s.sequence.captions = document::share_list<document::Caption>(
                 {document::share(document::Caption{{}, secs(3), "one\ntwo\nthree", {}})});
             s.input.show_captions = true;
         },
         [](const TimelineFrame& f) {
             // A caption is drawn on one line, so each line feed in its text must turn into a
             // space.
             const auto texts = labels_of(f, LabelKind::Caption);
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_EQ(texts[0].text, "one two three");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setup(s);
        c.check(s.build());
    }
}

TEST(TimelineFrame, MutedTrackAndSwitchedOffClipDimBodyAndStripOnly) {
    const ViewColours colours = view_colours(ui::light_theme_colours());
    // Both ways of silencing a clip must look the same, so one set of expectations serves the two
    // rounds.
    for (const bool muted_track : {true, false}) {
        SCOPED_TRACE(muted_track ? "muted track" : "switched-off clip");
        Scene s;
        auto& clip = s.clip(a1, 10, {}, secs(4), "A", document::MediaSource{testing::audio_media});
        if (!muted_track) clip.enabled = false;
        if (muted_track) s.track(a1).muted = true;
        media::Waveform w;
        w.sample_rate = 1000;
        // Three levels of the same 4 s at 1000 samples a second: 4000 peaks of 1 sample, 250 of
        // 16, and 16 of 256, the last rounded up from 15.6. All peaks are alike, so the bars do
        // not depend on the level chosen.
        w.levels[0] = {{std::vector<media::Peak>(4000, {-16000, 16000})}, 1};
        w.levels[1] = {{std::vector<media::Peak>(250, {-16000, 16000})}, 16};
        w.levels[2] = {{std::vector<media::Peak>(16, {-16000, 16000})}, 256};
        s.peaks[testing::audio_media] = w;
        const TimelineFrame f = s.build();
        const Colour green = ui::swatch_colour(5);
        const auto fills = ops_of<FillRect>(f);
        int bars = 0;
        bool body = false, strip = false;
        for (const FillRect& r : fills) {
            // The dimming factor 0.45 multiplies the body's 0.24 and the strip's full alpha. Bars
            // are matched at an undimmed 0.85, so if they were dimmed too, none would match and
            // the count below would be 0.
            if (r.colour == times_alpha(green, 0.24f * 0.45f) && r.radius == 8) body = true;
            if (r.colour == times_alpha(green, 0.45f) && r.rect.height == 3) strip = true;
            if (r.colour == times_alpha(green, 0.85f)) ++bars;
        }
        EXPECT_TRUE(body);
        EXPECT_TRUE(strip);
        EXPECT_EQ(bars, 199);  // (400 - 2) / 2 px, one bar each 2 px
        (void)colours;
    }
}

TEST(TimelineFrame, ThumbnailLevelsAndTiles) {
    // The expected levels agree with log2(83.56 / zoom) rounded to a whole number, 83.56 px being
    // the width of a tile: at 100 it is -0.26, so 0; at 2000 it is -4.58, so -5; at 0.5 it is
    // 7.38, so 7.
    const struct {
        double zoom;
        std::int32_t level;
    } cases[] = {{100, 0}, {2000, -5}, {0.5, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Scene s;
        s.clip(v1, 10, {}, secs(600));
        s.input.view.zoom = c.zoom;
        // With no tile in the cache the frame has to ask for them, which exposes the level it
        // chose.
        s.tiles.all_tiles = false;
        const TimelineFrame f = s.build();
        ASSERT_EQ(f.rows_layer->thumbnail_requests.size(), 1u);
        const ThumbnailRequest& r = f.rows_layer->thumbnail_requests[0];
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.media, testing::video_media);
        EXPECT_EQ(r.path, "/media/100.mp4");
        // The view starts at the start of the clip, so tile 0 is wanted first. The list is
        // ascending and keeps to the limit of 200 tiles a clip.
        EXPECT_EQ(r.tiles.front(), 0);
        EXPECT_TRUE(std::is_sorted(r.tiles.begin(), r.tiles.end()));
        EXPECT_LE(r.tiles.size(), 200u);
    }
    EXPECT_EQ(thumbnail_level(83.56, 100, 1), 0);
    EXPECT_EQ(thumbnail_level(83.56, 0.5, 1), 7);
    // An extreme zoom stops at level -6, and a zoom of 0, which has no logarithm to round, gives
    // level 0.
    EXPECT_EQ(thumbnail_level(83.56, 1e9, 1), -6);
    EXPECT_EQ(thumbnail_level(83.56, 0, 1), 0);

    // Cached tiles: 47 high, 83.56 wide, one a second at 100 px/s.
    Scene s;
    s.clip(v1, 10, {}, secs(3));
    const auto images = ops_of<ImageOp>(s.build());
    // Tiles start at 0, 1 and 2 s; one at 3 s would lie past the visible part.
    ASSERT_EQ(images.size(), 3u);  // the visible part ends at 2.98 s
    EXPECT_EQ(images[0].picture.height, 47);
    EXPECT_NEAR(images[0].picture.width, 1920.0 / 1080 * 47, 1e-4);
    EXPECT_NEAR(images[0].picture.width, 83.56, 0.005);
    EXPECT_EQ(images[1].picture.x, 316);
    EXPECT_EQ(images[1].key, (TileKey{testing::video_media, 0, 1, false}));
    // Each picture is cut to the clip's body, 300 px less a 2 px gap. The y is taken from the
    // result itself, so only x, width and height are checked here.
    EXPECT_EQ(images[0].clip, (Rect{216, images[0].clip.y, 298, 47}));
}

TEST(TimelineFrame, AtMost200TilesPerClip) {
    Scene s;
    // A picture this narrow for its height would be repeated far more than 200 times along the
    // clip, so the limit is what stops it.
    s.add_media(103, document::MediaKind::Image, 1, 100000);
    s.clip(v1, 10, {}, secs(20), "thumbs");
    s.clip(v2, 11, {}, secs(20), "still", document::MediaSource{103});
    // At 2000 px a second each clip is 40000 px long, room for about 478 pictures of 83.56 px. The
    // wide area below keeps the whole clip in view, so culling cannot be what lowers the count.
    s.input.view.zoom = 2000;
    s.input.area = Point{100000, 400};
    const TimelineFrame f = s.build();
    int tiles = 0, stills = 0;
    for (const ImageOp& op : ops_of<ImageOp>(f)) (op.key.still ? stills : tiles)++;
    EXPECT_EQ(tiles, 200);
    EXPECT_EQ(stills, 200);
}

TEST(TimelineFrame, NoPathNoThumbnailsAndNoRequest) {
    Scene s;
    s.clip(v1, 10, {}, secs(3));
    s.tiles.all_tiles = false;
    s.tiles.without_path = {testing::video_media};
    const TimelineFrame f = s.build();
    EXPECT_TRUE(f.rows_layer->thumbnail_requests.empty());
    // The path is checked before the cache: without one, not even a lookup is made.
    EXPECT_EQ(s.tiles.lookups, 0);
}

// A frame built from what the last one was built from keeps its rows layer, whatever the
// playhead, the snap line and the marks do; any change that the rows show builds them again,
// and so does a tile or a media path still to come.
TEST(TimelineFrame, RowsLayerKeptWhileWhatItShowsStays) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool kept;
        // Made before the first frame, not between the two.
        bool from_the_start = false;
    };
    // The playhead, the snap line and the selected marker are drawn outside the rows layer, so
    // they leave it alone. The selection counts as a set: {11, 10} equals {10, 11}. In the last
    // two cases nothing differs between the two frames, yet the layer is built again, as the
    // awaited tile or path may have come since.
    const Case cases[] = {
        {"nothing", [](Scene&) {}, true},
        {"the playhead", [](Scene& s) { s.input.playhead = secs(3.5); }, true},
        {"the snap line", [](Scene& s) { s.input.snap_line = secs(2); }, true},
        {"a marker selected", [](Scene& s) { s.input.selection.marker = 7; }, true},
        {"the same clips selected in another order",
         [](Scene& s) { s.input.selection.clips = {11, 10}; }, true},
        {"a clip selected", [](Scene& s) { s.input.selection.clips = {10}; }, false},
        {"a transition selected", [](Scene& s) { s.input.selection.transition = 9; }, false},
        {"a clip added", [](Scene& s) { s.clip(v2, 12, secs(5), secs(1)); }, false},
        {"a track muted", [](Scene& s) { s.track(a1).muted = true; }, false},
        {"scrolled", [](Scene& s) { s.input.view.scroll += 0.1; }, false},
        {"zoomed", [](Scene& s) { s.input.view.zoom *= 1.25; }, false},
        {"resized", [](Scene& s) { s.input.area = Point{1100, 400}; }, false},
        {"a marquee", [](Scene& s) { s.input.marquee = std::pair{Point{300, 40}, Point{500, 90}}; },
         false},
        {"media missing", [](Scene& s) { s.missing = {testing::video_media}; }, false},
        {"peaks come", [](Scene& s) { s.input.held_pictures.push_back(std::make_shared<int>(1)); },
         false},
        {"captions shown", [](Scene& s) { s.input.show_captions = true; }, false},
        {"another theme",
         [](Scene& s) { s.input.colours = view_colours(ui::dark_theme_colours()); }, false},
        {"a tile to come", [](Scene& s) { s.tiles.all_tiles = false; }, false, true},
        {"a path to come", [](Scene& s) { s.tiles.without_path = {testing::video_media}; },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.clip(v1, 10, secs(1), secs(2));
        s.clip(a1, 11, secs(1), secs(2), "Sound", document::MediaSource{testing::audio_media});
        s.input.selection.clips = {10, 11};
        if (c.from_the_start) c.change(s);
        const TimelineFrame first = s.build();
        if (!c.from_the_start) c.change(s);
        // The earlier layer is only offered; the build decides whether it still holds.
        const TimelineFrame next = s.build(first.rows_layer);
        // This asks whether it is the same layer object, not one with equal content, which a
        // rebuilt layer could have as well.
        EXPECT_EQ(next.rows_layer == first.rows_layer, c.kept);
        // Built without an earlier layer, as the reference: a layer kept wrongly would show up as
        // other clips or another number of operations.
        const TimelineFrame fresh = s.build();
        EXPECT_EQ(next.rows_layer->clips, fresh.rows_layer->clips);
        EXPECT_EQ(next.rows_layer->ops.size(), fresh.rows_layer->ops.size());
        EXPECT_EQ(next.ops.size(), fresh.ops.size());
    }
}

// Culling by bisection draws what the walk over every clip draws.
TEST(TimelineFrame, CullingMatchesTheWholeWalkOnRandomSequences) {
    // The fixed seed makes the rounds repeat from run to run. One generator serves them all, so a
    // failing round can only be reached again by running those before it.
    std::mt19937_64 random(71);
    for (int round = 0; round < 60; ++round) {
        Scene s;
        struct Placed {
            std::uint64_t track;
            base::Time start, end;
        };
        std::vector<Placed> placed;
        std::uint64_t id = 10;
        for (const std::uint64_t track : {v1, v2, a1}) {
            base::Time at = base::Time{std::int64_t(random() % 5), 1};
            // Zero is possible, so empty tracks are covered, and up to 699 clips give the
            // bisection a long list.
            const int n = int(random() % 700);
            for (int i = 0; i < n; ++i) {
                // The gap may be 0, which makes neighbours touch, while the length is at least 1
                // ms. The clips thus stay in order and never overlap, so both their starts and
                // their ends ascend, as a bisection needs.
                const base::Time gap{std::int64_t(random() % 3000), 1000};
                const base::Time length{std::int64_t(1 + random() % 5000), 1000};
                at = at + gap;
                s.clip(track, id++, at, length);
                placed.push_back({track, at, at + length});
                at = at + length;
            }
        }
        // Drawn evenly on a logarithmic scale, so each doubling between 0.5 and 2000 is equally
        // likely. An even draw of the zoom itself would hardly ever give the small values at which
        // many clips are in view.
        s.input.view.zoom =
            std::exp(std::uniform_real_distribution<double>(std::log(0.5), std::log(2000))(random));
        s.input.view.scroll = std::uniform_real_distribution<double>(0, 600)(random);
        s.input.area = Point{float(300 + random() % 2000), 400};
        s.tiles.all_tiles = false;
        const TimelineFrame f = s.build();

        const float w = s.input.area->x;
        // The place of a time in the area: at zoom 100 and scroll 2, a time of 3 s lies at (3 - 2)
        // × 100 + 216 = 316.
        const auto x_at = [&](base::Time t) {
            return float((t.seconds() - s.input.view.scroll) * s.input.view.zoom) + 216;
        };
        std::size_t expected = 0;
        // The plain walk to compare with: a clip counts unless it ends left of the tracks or
        // starts right of the area, and touching an edge still counts. Rows need no such test, as
        // all 224 px of them fit in the height of 400.
        for (const Placed& p : placed)
            if (!(x_at(p.end) < 216) && !(x_at(p.start) > w)) ++expected;
        ASSERT_EQ(bodies(f).size(), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace vantor_app::editor::timeline
