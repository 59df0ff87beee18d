// The timeline area in the editor window draws what its tab keeps: a sound clip's waveform once
// the tab holds its peaks, and a still clip's picture once the tab holds the still's thumbnail;
// the rubber band of a marquee drag under way; and track headers scrolled with their rows.

#include <gtest/gtest.h>

#include <cmath>

#include "editor_window_fixture.hpp"
#include "platform/ui/renderer.hpp"
#include "project_builder.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using base::Time;
using testing::dump_bounds;

constexpr std::uint64_t v1 = 2, a1 = 5;
constexpr std::uint64_t sound = 200, still = 300;

document::Project sound_and_still() {
    ai::testing::ProjectBuilder b;
    document::Project project = b.build();
    auto& media = document::make_mut(project.timeline.media);
    for (const auto& [id, kind] :
         {std::pair{sound, document::MediaKind::Audio}, {still, document::MediaKind::Image}}) {
        document::MediaItem item;
        item.id = id;
        item.name = std::to_string(id);
        item.kind = kind;
        item.duration = Time{60};
        media.push_back(document::share(std::move(item)));
    }
    ai::testing::ProjectBuilder placed;
    placed.clip(a1, 2000, Time{0}, Time{10}, "Voice").source = document::MediaSource{sound};
    placed.clip(v1, 3000, Time{0}, Time{10}, "Poster").source = document::MediaSource{still};
    project.timeline.sequences = placed.build().timeline.sequences;
    return project;
}

// A tone's peaks: every sample of 30 s at ±0.8.
media::Waveform loud_peaks() {
    std::vector<media::Peak> peaks(30 * 48000 / 256 + 1,
                                   {media::peak_value(-0.8f), media::peak_value(0.8f)});
    return media::waveform_from_peaks({peaks, peaks}, 30 * 48000, {}, 48000);
}

// Pixels of the row's clip body (from 1 s to 9 s, its middle half in height) that differ between
// two pictures, and those of `after` that are pure red.
struct Changes {
    int differing = 0;
    int red = 0;
};
Changes changes(const pui::Pixmap& before, const pui::Pixmap& after,
                const std::vector<double>& area, const std::vector<double>& row, double zoom) {
    Changes c;
    const int x0 = int(area[0] + 216 + zoom), x1 = int(area[0] + 216 + 9 * zoom);
    const int y0 = int(row[1] + row[3] / 4), y1 = int(row[1] + row[3] * 3 / 4);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const pui::Rgba8 a = before.pixel(x, y), b = after.pixel(x, y);
            c.differing += a.r != b.r || a.g != b.g || a.b != b.b;
            c.red += b.r > 240 && b.g < 16 && b.b < 16;
        }
    return c;
}

TEST(TimelineArea, DrawsTheTabsWaveformsAndStillPictures) {
    testing::EditorWindow w;
    w.window->resize({1400, 900});
    w.open(sound_and_still());
    // The items have no files: they count as found, or their clips would draw no pictures.
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.media_cache->set_sources({{sound, "/voice.wav"}, {still, "/poster.png"}});
        tab.missing_media.clear();
        cx.notify();
    });
    w.window->settle();
    const auto dump = w.window->dump();
    const auto area = dump_bounds(dump, "timeline-area");
    const auto sound_row = dump_bounds(dump, "track-head-" + std::to_string(a1));
    const auto still_row = dump_bounds(dump, "track-head-" + std::to_string(v1));
    ASSERT_TRUE(area && sound_row && still_row);
    const pui::Pixmap before = w.window->render(1);

    std::vector<std::uint8_t> red(64 * 36 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i + 2] = red[i + 3] = 255;
    w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.waveforms[sound] = std::make_shared<const media::Waveform>(loud_peaks());
        tab.thumbnails[still] = *pui::Image::from_bgra8(64, 36, red, false);
        cx.notify();
    });
    w.window->settle();
    const pui::Pixmap after = w.window->render(1);
    const double zoom = w.editor().active_document()->zoom;

    const Changes voice = changes(before, after, *area, *sound_row, zoom);
    EXPECT_GT(voice.differing, 100) << "the waveform's bars";
    const Changes poster = changes(before, after, *area, *still_row, zoom);
    EXPECT_GT(poster.red, 100) << "the still's picture";
}

TEST(TimelineArea, DrawsTheMarqueeOfADragUnderWay) {
    testing::EditorWindow w;
    w.window->resize({1400, 900});
    w.open(sound_and_still());
    w.window->settle();
    const auto area = dump_bounds(w.window->dump(), "timeline-area");
    ASSERT_TRUE(area);
    const pui::Pixmap before = w.window->render(1);
    // From (400, 40) to (700, 140) in the area, drawn the other way round.
    w.run([](EditorCx& cx) {
        cx.editor.pending_drag = drag::Marquee{{700, 140}, {400, 40}};
        cx.notify();
    });
    w.window->settle();
    const pui::Pixmap after = w.window->render(1);
    int edge = 0, inside = 0;
    for (int x = 410; x < 690; ++x) {
        const auto top = [&](const pui::Pixmap& p) {
            return p.pixel(int(area->at(0)) + x, int(area->at(1)) + 40);
        };
        const auto middle = [&](const pui::Pixmap& p) {
            return p.pixel(int(area->at(0)) + x, int(area->at(1)) + 90);
        };
        edge += top(before).b != top(after).b || top(before).r != top(after).r;
        inside += middle(before).r != middle(after).r || middle(before).b != middle(after).b;
    }
    EXPECT_GT(edge, 250) << "the outline";
    EXPECT_GT(inside, 250) << "the tint";
}

// Scrolled down, the track headers move up with their rows.
TEST(TimelineArea, TrackHeadersFollowTheVerticalScroll) {
    testing::EditorWindow w;
    w.window->resize({1400, 900});
    w.open(sound_and_still());
    w.window->settle();
    const auto head = [&] { return dump_bounds(w.window->dump(), "track-head-" + std::to_string(a1)); };
    const auto before = head();
    ASSERT_TRUE(before);
    w.run([](EditorCx& cx) {
        cx.editor.active_document()->vertical_scroll = 30;
        cx.notify();
    });
    w.window->settle();
    ASSERT_EQ(w.editor().active_document()->vertical_scroll, 30) << "the content is tall enough";
    const auto after = head();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->at(1), before->at(1) - 30);
}

}  // namespace
}  // namespace vantor_app::editor
