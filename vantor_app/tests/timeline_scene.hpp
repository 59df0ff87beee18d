/*
 * Builds a small in-memory sequence and turns it into a timeline frame without decoding media or
 * measuring real fonts. A test changes the public members of a scene, adds clips, then calls
 * build(), which wires those members into the input and runs the real frame builder. Images come
 * from a fake source whose switches decide what counts as cached. The helpers at the end join the
 * two layers of a frame, so tests need not know which one painted an item.
 */
#pragma once
// Sequences for the timeline frame tests: two video and two audio tracks, media items made in
// code, every tile and still at hand unless a test says otherwise, and text widths of a fixed
// number of pixels per byte.

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "document/sequence.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"

namespace vantor_app::editor::timeline::testing {

// The sequence itself takes id 1 in the constructor, so these stay clear of it.
inline constexpr std::uint64_t v1 = 2, v2 = 3, a1 = 4, a2 = 5;
inline constexpr std::uint64_t video_media = 100, still_media = 101, audio_media = 102;

// Made once and shared: every tile and still handed out is the same pointer, so comparing pointers
// cannot tell one tile from another. The bytes are blue, green, red, alpha.
inline std::shared_ptr<const platform::ui::Image> one_pixel() {
    static const auto image = [] {
        const std::uint8_t px[4] = {40, 80, 160, 255};
        return *platform::ui::Image::from_bgra8(1, 1, px, false);
    }();
    return image;
}

class FakeTiles final : public TileSource {
  public:
    // While this is true, `cached` is not consulted; a test that lists its own tiles has to clear
    // it first.
    bool all_tiles = true;
    // Keys are media, level, index, in the order of the arguments of tile().
    std::set<std::tuple<std::uint64_t, std::int32_t, std::int64_t>> cached;
    // Media listed here have no path at all, as opposed to a path without a file behind it.
    std::set<std::uint64_t> without_path;
    bool stills = true;
    // Counts calls of tile(), hits and misses alike; path() and still() leave it unchanged.
    int lookups = 0;

    std::optional<std::filesystem::path> path(std::uint64_t media) override {
        if (without_path.contains(media)) return std::nullopt;
        return "/media/" + std::to_string(media) + ".mp4";
    }
    std::shared_ptr<const platform::ui::Image> tile(std::uint64_t media, std::int32_t level,
                                                    std::int64_t index) override {
        ++lookups;
        return all_tiles || cached.contains({media, level, index}) ? one_pixel() : nullptr;
    }
    std::shared_ptr<const platform::ui::Image> still(std::uint64_t) override {
        return stills ? one_pixel() : nullptr;
    }
};

// After build() the input holds pointers to members of this object and a callback that captures
// it, so the scene has to outlive any use of that input.
class Scene {
  public:
    document::Sequence sequence;
    document::MediaList media;
    FakeTiles tiles;
    // Media without an entry here get a null waveform.
    std::map<std::uint64_t, media::Waveform> peaks;
    std::vector<std::uint64_t> missing;
    TimelineInput input;

    Scene() {
        sequence = document::Sequence::create(1, "Sequence", {1920, 1080, {30, 1}});
        std::vector<document::Shared<document::Track>> v, a;
        v.push_back(document::share(document::Track::create(v1, document::TrackKind::Video, "V1")));
        v.push_back(document::share(document::Track::create(v2, document::TrackKind::Video, "V2")));
        a.push_back(document::share(document::Track::create(a1, document::TrackKind::Audio, "A1")));
        a.push_back(document::share(document::Track::create(a2, document::TrackKind::Audio, "A2")));
        sequence.video_tracks = document::share_list<document::Track>(std::move(v));
        sequence.audio_tracks = document::share_list<document::Track>(std::move(a));
        add_media(video_media, document::MediaKind::Video, 1920, 1080);
        add_media(still_media, document::MediaKind::Image, 1000, 500);
        add_media(audio_media, document::MediaKind::Audio, 0, 0);
        input.colours = view_colours(ui::light_theme_colours());
        // Widths go by bytes, which lets tests work out positions by hand: the 11 bytes of
        // "00:00:02:00" at 7 px make 77 px, and "0:02" at 6 px makes 24. A character of several
        // bytes in UTF-8 counts once for each byte.
        input.widths = {[](std::string_view t) { return 6.0f * float(t.size()); },
                        [](std::string_view t) { return 7.0f * float(t.size()); }};
        input.view = {0, 100, 900, 0, true};
        input.area = Point{1200, 400};
    }

    void add_media(std::uint64_t id, document::MediaKind kind, std::uint32_t w, std::uint32_t h) {
        document::MediaItem item;
        item.id = id;
        item.name = "m" + std::to_string(id);
        item.kind = kind;
        item.width = w;
        item.height = h;
        item.duration = base::Time{600, 1};
        // The list is null before the first item, hence the empty start; later calls copy the old
        // list and replace it.
        auto list = media ? *media : std::vector<document::Shared<document::MediaItem>>{};
        list.push_back(document::share(std::move(item)));
        media = document::share_list<document::MediaItem>(std::move(list));
    }

    // Searches the video tracks, then the audio tracks. Both the list and the track go through
    // make_mut, since each is held by a shared pointer, and the reference returned is for editing
    // in place. An unknown id throws, so a mistyped test stops at once.
    document::Track& track(std::uint64_t id) {
        for (document::TrackList* list : {&sequence.video_tracks, &sequence.audio_tracks})
            for (std::size_t i = 0; i < (*list)->size(); ++i)
                if ((**list)[i]->id == id) return document::make_mut(document::make_mut(*list)[i]);
        throw std::logic_error("no track");
    }

    // A clip of `source` on the track, its body for changing.
    document::ClipBody& clip(std::uint64_t track_id, std::uint64_t id, base::Time start,
                             base::Time duration, std::string name = "Clip",
                             document::ClipSource source = document::MediaSource{video_media}) {
        document::Clip c = document::Clip::create(id, std::move(source), start, duration);
        c.name = std::move(name);
        document::Track& t = track(track_id);
        // A refused clip throws here, so a test cannot go on with a clip that was not placed.
        if (!t.insert_clip(c)) throw std::logic_error("overlap");
        // The clip is looked up by id because its position after the insertion is not known here.
        // The search stops at the first match, so ids need to differ within a track.
        for (std::size_t i = 0; i < t.clips.size(); ++i)
            if (t.clips[i]->id == id) return t.clips.edit_body(i);
        throw std::logic_error("not placed");
    }

    // With `kept`, the rows layer of an earlier frame, to keep when it still holds.
    TimelineFrame build(std::shared_ptr<const TimelineRowsLayer> kept = nullptr) {
        // Set anew on each build, so changes made to the scene between two builds reach the second
        // one.
        input.sequence = &sequence;
        input.media = &media;
        input.tiles = &tiles;
        input.missing_media = missing;
        // The pointer returned leads into the map, whose nodes stay put when other entries are
        // added; erasing the entry ends its life.
        input.waveform = [this](std::uint64_t id) -> const media::Waveform* {
            const auto it = peaks.find(id);
            return it == peaks.end() ? nullptr : &it->second;
        };
        return build_frame(input, std::move(kept));
    }
};

// The frame's operations and labels in painting order: the rows layer's, then the marks'.
inline std::vector<TimelineDrawOp> all_ops(const TimelineFrame& f) {
    std::vector<TimelineDrawOp> ops = f.rows_layer->ops;
    ops.insert(ops.end(), f.ops.begin(), f.ops.end());
    return ops;
}
inline std::vector<TimelineLabel> all_labels(const TimelineFrame& f) {
    std::vector<TimelineLabel> labels = f.rows_layer->labels;
    labels.insert(labels.end(), f.labels.begin(), f.labels.end());
    return labels;
}

// Seconds as an exact time over 1000000.
inline base::Time secs(double s) {
    return base::time_from_seconds(1000000, s);
}

}  // namespace vantor_app::editor::timeline::testing
