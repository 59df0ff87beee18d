// A sequence with every kind of clip, transition and overlay at four zooms and two scrolls:
// the frame's operations, labels and tile requests against golden JSON (compared by jq -S).
// With LUMORA_UPDATE_GOLDENS set the goldens are written anew, and each frame is also drawn
// into a window and written as a PNG beside the build for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "timeline_scene.hpp"
#include "ui/theme/app_assets.hpp"
#include "vantor_app/editor/views/timeline/paint.hpp"

namespace vantor_app::editor::timeline {
namespace {

namespace pui = platform::ui;
using base::JsonArray;
using base::JsonObject;
using base::JsonValue;
using testing::a1;
using testing::a2;
using testing::all_labels;
using testing::all_ops;
using testing::Scene;
using testing::secs;
using testing::v1;
using testing::v2;

// Rounds to three decimals, half away from zero, so that tiny differences in floating-point
// arithmetic don't change a golden: 10.30004 is written as 10.3.
JsonValue num(double v) {
    return JsonValue::number(std::round(v * 1000) / 1000);
}

// Four channels in the order red, green, blue, alpha. Two colours whose channels round to the same
// three decimals look alike in a golden.
JsonValue colour_json(Colour c) {
    const pui::Rgba rgba = c.to_rgba();
    return JsonArray{num(rgba.r), num(rgba.g), num(rgba.b), num(rgba.a)};
}

JsonValue rect_json(const Rect& r) {
    return JsonArray{num(r.x), num(r.y), num(r.width), num(r.height)};
}

// The first key tells the kinds of operation apart: "fill", "stroke", "image" or "polygon". The
// last branch takes whatever is left as a polygon, so with a fifth alternative in the variant
// std::get would throw until a branch is added here.
JsonValue op_json(const TimelineDrawOp& op) {
    JsonObject o;
    if (const auto* f = std::get_if<FillRect>(&op)) {
        o.insert("fill", rect_json(f->rect));
        o.insert("radius", num(f->radius));
        o.insert("colour", colour_json(f->colour));
    } else if (const auto* s = std::get_if<StrokeRect>(&op)) {
        o.insert("stroke", rect_json(s->rect));
        o.insert("radius", num(s->radius));
        o.insert("colour", colour_json(s->colour));
    } else if (const auto* i = std::get_if<ImageOp>(&op)) {
        o.insert("image", rect_json(i->picture));
        o.insert("clip", rect_json(i->clip));
        // The tile is recorded by its key and not by its pixels, so a golden fixes which picture
        // goes where, not what it shows.
        o.insert("tile", JsonArray{JsonValue::unsigned_integer(i->key.media),
                                   JsonValue::integer(i->key.level),
                                   JsonValue::integer(i->key.index), JsonValue(i->key.still)});
    } else {
        const auto& p = std::get<PolygonOp>(op);
        JsonArray points;
        for (const Point& q : p.points) points.push_back(JsonArray{num(q.x), num(q.y)});
        o.insert("polygon", std::move(points));
        o.insert("colour", colour_json(p.colour));
    }
    return o;
}

// Gathers everything the comparison looks at: the view, then operations and labels in the order
// all_ops and all_labels give them, then the tile requests. jq -S sorts the keys of objects but
// leaves arrays alone, so a changed drawing order fails the test even when the same operations are
// there.
JsonValue frame_json(const TimelineFrame& f) {
    // Looked up by the numeric value of a label's kind, so the names must stand in the order of
    // that enum. A new kind needs its name here, or the lookup reads the wrong entry or goes past
    // the end.
    static constexpr const char* kinds[] = {"clip",  "clip-chip", "transition-icon", "caption",
                                            "ruler", "marker",    "timecode",        "empty-hint"};
    JsonArray ops, labels, requests;
    for (const auto& op : all_ops(f)) ops.push_back(op_json(op));
    for (const auto& l : all_labels(f)) {
        JsonObject o;
        o.insert("kind", kinds[std::size_t(l.kind)]);
        o.insert("text", l.text);
        o.insert("at", JsonArray{num(l.left), num(l.top)});
        // A label without a width limit gets null, so that it stays distinct from one whose limit
        // is 0.
        o.insert("max_width", l.max_width ? num(*l.max_width) : JsonValue());
        o.insert("colour", colour_json(l.colour));
        labels.push_back(std::move(o));
    }
    // One entry for each request, with its tile indices in the order the rows layer holds them.
    for (const auto& r : f.rows_layer->thumbnail_requests) {
        JsonArray tiles;
        for (const auto t : r.tiles) tiles.push_back(JsonValue::integer(t));
        JsonObject o;
        o.insert("media", JsonValue::unsigned_integer(r.media));
        o.insert("level", JsonValue::integer(r.level));
        o.insert("tiles", std::move(tiles));
        requests.push_back(std::move(o));
    }
    JsonObject view;
    view.insert("zoom", num(f.view.zoom));
    view.insert("scroll", num(f.view.scroll));
    view.insert("visible_width", num(f.view.visible_width));
    view.insert("vertical_scroll", num(f.view.vertical_scroll));
    JsonObject out;
    out.insert("view", std::move(view));
    out.insert("ops", std::move(ops));
    out.insert("labels", std::move(labels));
    out.insert("thumbnail_requests", std::move(requests));
    return out;
}

// Makes up 30 seconds of sound at 48000 samples a second, at three levels of detail. It uses only
// a formula, so each run draws the same waveform without decoding a file.
media::Waveform voice_peaks() {
    media::Waveform w;
    w.sample_rate = 48000;
    const std::uint64_t steps[] = {256, 4096, 65536};
    for (std::size_t l = 0; l < 3; ++l) {
        // The division drops the remainder and the 1 covers the rest: 1440000 / 256 + 1 gives 5626
        // peaks, 1440000 / 4096 + 1 gives 352 and 1440000 / 65536 + 1 gives 22.
        const std::uint64_t n = 30 * 48000 / steps[l] + 1;
        std::vector<media::Peak> peaks;
        for (std::uint64_t i = 0; i < n; ++i) {
            // The time at which peak i starts. All levels sample the same curve at such times, so
            // a coarse peak is one point of the curve and not the extreme of the finer peaks it
            // spans.
            const double t = double(i * steps[l]) / 48000;
            // Stays between 0.2 and 0.95: the first sine adds at most 0.75 and the second scales
            // that by 0.2 to 1. The sound is therefore never silent and never reaches full scale.
            const double env =
                0.2 + 0.75 * std::abs(std::sin(t * 1.7)) * (0.6 + 0.4 * std::sin(t * 9));
            // The upper peak is 0.9 of the lower one, for example -0.2 and 0.18 at the start, so a
            // waveform drawn upside down would differ from the right one.
            peaks.push_back({media::peak_value(float(-env)), media::peak_value(float(env * 0.9))});
        }
        w.levels[l] = {{peaks, peaks}, steps[l]};
    }
    return w;
}

// Fills the scene in place and leaves zoom and scroll to the caller. The clips on V1 follow each
// other without a gap from 0 to 30 s, while those on V2 leave gaps between them.
void golden_scene(Scene& s) {
    using document::TransitionAlignment;
    s.add_media(104, document::MediaKind::Video, 1280, 720);
    // The media is added to the project and also listed as missing, which gives the clip "Gone"
    // below its own case.
    s.missing = {104};
    s.track(a1).role = document::TrackRole::Dialogue;
    s.track(a2).role = document::TrackRole::Music;
    s.track(a2).muted = true;

    s.clip(v2, 20, {}, secs(4), "Title", document::TitleSource{});
    s.clip(v2, 21, secs(6), secs(2), "Matte", document::ColorSource{});
    s.clip(v2, 22, secs(16), secs(3), "Nested", document::SequenceSource{9});
    s.clip(v1, 10, {}, secs(5), "Beach");
    s.clip(v1, 11, secs(5), secs(4), "Reverse").speed.reverse = true;
    s.clip(v1, 12, secs(9), secs(3), "Remap").time_remap = document::Param::number(2);
    // This ratio and the next lie 0.000002 and 0.0000005 above 1, so the goldens hold how a speed
    // this close to normal is shown on either clip.
    s.clip(v1, 13, secs(12), secs(3), "Fast").speed.ratio = 1.000002;
    s.clip(v1, 14, secs(15), secs(3), "Subtle").speed.ratio = 1.0000005;
    s.clip(v1, 15, secs(18), secs(4), "Gone", document::MediaSource{104});
    s.clip(v1, 16, secs(22), secs(4), "Photo", document::MediaSource{testing::still_media});
    s.clip(v1, 17, secs(26), secs(4), "Off").enabled = false;
    auto& voice =
        s.clip(a1, 30, {}, secs(10), "Voice", document::MediaSource{testing::audio_media});
    auto& sound = document::make_mut(voice.audio);
    // The fades cover 0 to 1 s and 8 to 10 s of the ten-second clip, so they don't meet.
    sound.fade_in = secs(1);
    sound.fade_out = secs(2);
    // Starts ten seconds into its source, so its waveform must begin with the peaks at 10 s and
    // not with the first ones. It ends at 16 s of the source, well inside the 30 s of peaks.
    s.clip(a1, 31, secs(11), secs(6), "Voice 2", document::MediaSource{testing::audio_media})
        .source_in = secs(10);
    s.clip(a2, 32, {}, secs(30), "Music", document::MediaSource{testing::audio_media});
    // One entry serves the three audio clips, as they all use the same media.
    s.peaks[testing::audio_media] = voice_peaks();

    const auto transition = [](std::uint64_t id, double at, TransitionAlignment alignment) {
        document::Transition t;
        t.id = id;
        t.at = secs(at);
        t.duration = secs(1);
        t.alignment = alignment;
        return document::share(std::move(t));
    };
    // Each transition sits on a cut where two V1 clips meet, at 5, 9 and 12 s, and each has a
    // different alignment.
    s.track(v1).transitions = document::share_list<document::Transition>(
        {transition(40, 5, TransitionAlignment::Center),
         transition(41, 9, TransitionAlignment::StartAtCut),
         transition(42, 12, TransitionAlignment::EndAtCut)});
    s.sequence.captions = document::share_list<document::Caption>(
        {document::share(document::Caption{secs(0.5), secs(3), "Hello there", {}}),
         document::share(document::Caption{secs(11), secs(14), "Two\nlines", {}})});
    // The colours cover three spellings: with a leading #, none at all, and without the #.
    s.sequence.markers = document::share_list<document::Marker>(
        {document::share(document::Marker{50, secs(1), {}, "Start", {}, "#ff0000"}),
         document::share(document::Marker{51, secs(4), {}, "A marker with a long name", {}, {}}),
         document::share(document::Marker{52, secs(11), {}, "Late", {}, "6b7a90"})});
    // A start and a length, so the range runs from 2 s to 8 s.
    s.sequence.in_out = base::TimeRange{secs(2), secs(6)};
    s.input.show_captions = true;
    s.input.playhead = secs(3.2);
    // Falls on the same time as the first cut and its transition, so the line is drawn over a busy
    // spot.
    s.input.snap_line = secs(5);
    s.input.selection.clips = {10};
    s.input.selection.transition = 40;
    s.input.selection.marker = 52;
    // With zoom in pixels per second, the 30 s of clips take 15 pixels at zoom 0.5 and 60000 at
    // 2000. The frames thus range from the whole sequence in a corner to about half a second of
    // it.
    s.input.area = Point{1200, 300};
}

// Draws the frame the way the timeline does, and writes it as a PNG.
void write_picture(const TimelineFrame& frame, const ViewColours& colours,
                   const std::filesystem::path& path) {
    // A root view that only calls the closure, so that the frame's drawing code can stay in this
    // function.
    struct View {
        pui::Fn<pui::AnyElement(pui::Window&, pui::App&)> build;
        pui::AnyElement render(pui::Window& w, pui::Context<View>& cx) { return build(w, cx); }
    };
    pui::TestApp app(0, std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
    pui::WindowOptions options;
    options.size = {frame.area.x, frame.area.y};
    // Holds the frame and the colours by reference. Both belong to the caller and outlive the
    // window, which is closed when this function returns.
    pui::Fn<pui::AnyElement(pui::Window&, pui::App&)> build = [&](pui::Window&, pui::App&) {
        // One canvas paints all the operations and needs nothing from its first step, hence the 0.
        // The labels are added after it as children of the same box, so they lie over the
        // painting.
        pui::Div root = pui::div().relative_position().size_full().overflow_hidden().child(
            pui::canvas([](pui::Bounds, pui::Window&, pui::App&) { return 0; },
                        [&](pui::Bounds b, int&, pui::Window& w, pui::App&) {
                            paint_timeline_ops(all_ops(frame), b.origin, w);
                        })
                .size_full());
        for (const auto& label : all_labels(frame))
            root = std::move(root).child(timeline_label_element(label, colours));
        return pui::AnyElement(std::move(root));
    };
    pui::TestWindow window =
        pui::open_test_window<View>(app, options, [&](pui::Window&, pui::App& a) {
            // Moves the closure out of the local variable, so this factory can make a working view
            // only once.
            return a.new_entity<View>([&](pui::Context<View>&) { return View{std::move(build)}; });
        });
    window.draw();
    window.settle();
    // A failed ASSERT leaves only this function, and the calling test goes on to its comparison.
    ASSERT_TRUE(pui::write_png(window.render(1), path));
}

// Key order and spacing no longer matter in the result. The check of the status is needed because
// two failed runs could return equal output and pass for a match.
std::string jq_sorted(const std::filesystem::path& path) {
    const auto run = base::test::run_command("jq -S . '" + path.string() + "'");
    EXPECT_EQ(run.status, 0) << path;
    return run.output;
}

// Builds eight frames, writes each as JSON to the scratch directory and compares it with the
// golden of the same name.
TEST(TimelineGoldens, FramesAtFourZoomsAndTwoScrolls) {
    const auto goldens = std::filesystem::path(LUMORA_TEST_DATA) / "goldens";
    // Only the presence of the variable counts: an empty value or "0" also rewrites the goldens.
    const bool update = std::getenv("LUMORA_UPDATE_GOLDENS") != nullptr;
    // The JSON of each run and the pictures land here, under the system's temporary directory, and
    // stay after the test.
    const auto scratch = std::filesystem::temp_directory_path() / "lumora-timeline-goldens";
    std::filesystem::create_directories(scratch);
    // The text beside each number goes into the file name, so the names don't depend on how a
    // double is formatted.
    const struct {
        double value;
        const char* name;
    } zooms[] = {{0.5, "0.5"}, {50, "50"}, {100, "100"}, {2000, "2000"}},
      scrolls[] = {{0, "0"}, {10.3, "10.3"}};
    for (const auto [zoom, zoom_name] : zooms)
        for (const auto [scroll, scroll_name] : scrolls) {
            // A fresh scene for each frame, so nothing carries over from the previous zoom or
            // scroll.
            Scene s;
            golden_scene(s);
            s.input.view.zoom = zoom;
            s.input.view.scroll = scroll;
            const TimelineFrame frame = s.build();
            // Gives names such as timeline-frame-0.5px-10.3s, which must match the files in the
            // goldens directory.
            const std::string name =
                std::string("timeline-frame-") + zoom_name + "px-" + scroll_name + "s";
            SCOPED_TRACE(name);
            const auto actual = scratch / (name + ".json");
            // The stream is a temporary and closes at the end of this statement, so the file is
            // complete before it is copied or read by jq.
            std::ofstream(actual) << base::write_json(frame_json(frame), base::JsonStyle::Pretty)
                                  << "\n";
            const auto golden = goldens / (name + ".json");
            // The comparison below still runs after an update. It then sets the new file against
            // its own copy.
            if (update) {
                std::filesystem::copy_file(actual, golden,
                                           std::filesystem::copy_options::overwrite_existing);
                write_picture(frame, s.input.colours, scratch / (name + ".png"));
            }
            // A golden that isn't there ends the whole test, whereas a mismatch is recorded and
            // the remaining frames are still checked.
            ASSERT_TRUE(std::filesystem::exists(golden));
            EXPECT_EQ(jq_sorted(actual), jq_sorted(golden));
        }
}

}  // namespace
}  // namespace vantor_app::editor::timeline
