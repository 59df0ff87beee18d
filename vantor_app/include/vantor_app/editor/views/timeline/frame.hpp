#pragma once
// The timeline's picture for one render, built from plain inputs: the drawing operations of the
// rows, the ruler and the overlays in painting order, the texts and icons laid over them, the
// thumbnail tiles still to decode, and the view values the render writes back. The rows layer
// of the last frame is kept while what it is built from stays the same, so that a frame that
// moves only the playhead or the marks builds none of the clips again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/time.hpp"
#include "document/history/selection.hpp"
#include "document/project_timeline.hpp"
#include "document/sequence.hpp"
#include "media/waveform.hpp"
#include "platform/ui/image.hpp"
#include "vantor_app/editor/state/timeline/tile_images.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::timeline {

// The track area starts right of the header column, the rows below the ruler band.
inline constexpr float header_width = track_header_width;
inline constexpr float ruler_height = timeline_ruler_height;
// The timecode chip's box and its padding either side of the text.
inline constexpr float timecode_box_width = 120;
inline constexpr float timecode_chip_padding = 6;
inline constexpr float min_zoom = timeline_min_zoom;
inline constexpr float max_zoom = timeline_max_zoom;
// Tiles drawn per clip and render, thumbnails and stills alike.
inline constexpr std::int64_t max_tiles_per_clip = 200;

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct FillRect {
    float radius = 0;
    Rect rect;
    Colour colour;
};

// A border 2 px wide inside the rectangle, no fill.
struct StrokeRect {
    float radius = 0;
    Rect rect;
    Colour colour;
};

// What a picture shows: a thumbnail tile, or a still's picture (level and index 0).
struct TileKey {
    std::uint64_t media = 0;
    std::int32_t level = 0;
    std::int64_t index = 0;
    bool still = false;
    friend bool operator==(const TileKey&, const TileKey&) = default;
};

// The picture scaled into `picture` and clipped to `clip`.
struct ImageOp {
    Rect picture;
    Rect clip;
    TileKey key;
    std::shared_ptr<const platform::ui::Image> image;
};

struct PolygonOp {
    Colour colour;
    std::vector<Point> points;
};

using TimelineDrawOp = std::variant<FillRect, StrokeRect, ImageOp, PolygonOp>;

enum class LabelKind : std::uint8_t {
    // A clip's name over its body; on a video media clip a dark chip with white text.
    Clip,
    ClipChip,
    // "icons/blend.svg", 16 x 16, at the transition's badge.
    TransitionIcon,
    Caption,
    Ruler,
    Marker,
    // The playhead's timecode on a chip with 6 px either side of its text, centred in a box 120
    // wide: over the playhead, or as near it as keeps the whole chip inside the track area.
    Timecode,
    // The upload icon and the hint text in a row.
    EmptyHint,
};

// One text or icon laid over the canvas: one line, shortened with "…" to `max_width` when given.
struct TimelineLabel {
    LabelKind kind = LabelKind::Clip;
    std::string text;
    float left = 0;
    float top = 0;
    std::optional<float> max_width;
    Colour colour;
};

// The visible part of one clip on the canvas: the timeline lays a node of the accessibility tree
// over it, so that a screen reader finds, names and clicks the clip.
struct TimelineClipBox {
    std::uint64_t clip = 0;
    std::string name;
    // Its track's kind and index among the tracks of that kind.
    bool audio = false;
    std::uint64_t track_index = 0;
    base::Time start;
    base::Time end;
    Rect box;
    bool selected = false;
    friend bool operator==(const TimelineClipBox&, const TimelineClipBox&) = default;
};

// Where the pictures come from: the document's path map, tile and still caches.
class TileSource {
  public:
    virtual ~TileSource() = default;
    // The media file's path, or none (no thumbnails and no request then).
    virtual std::optional<std::filesystem::path> path(std::uint64_t media) = 0;
    // The tile's picture, or null when it is still to decode.
    virtual std::shared_ptr<const platform::ui::Image> tile(std::uint64_t media, std::int32_t level,
                                                            std::int64_t index) = 0;
    // A still's decoded picture, or null.
    virtual std::shared_ptr<const platform::ui::Image> still(std::uint64_t media) = 0;
};

struct TimelineView {
    double scroll = 0;
    double zoom = 40;
    float visible_width = 900;
    float vertical_scroll = 0;
    bool fitted = false;
    friend bool operator==(const TimelineView&, const TimelineView&) = default;
};

struct TextWidths {
    // The interface font at 12 px, and "Menlo" at 12 px.
    std::function<float(std::string_view)> ui;
    std::function<float(std::string_view)> mono;
};

// The labels' own texts in the interface language.
struct TimelineTexts {
    std::string backwards = "backwards";
    std::string still = "still";
    std::string missing = "missing";
    std::string empty_hint =
        "Drag clips here from the media panel, or drop files from your folders.";
    friend bool operator==(const TimelineTexts&, const TimelineTexts&) = default;
};

struct TimelineInput {
    const document::Sequence* sequence = nullptr;
    const document::MediaList* media = nullptr;
    bool show_captions = false;
    TimelineView view;
    // The canvas size at the last paint; none before the first.
    std::optional<Point> area;
    document::history::Selection selection;
    std::span<const std::uint64_t> missing_media;
    base::Time playhead;
    std::optional<base::Time> snap_line;
    // A rubber-band selection's two corners in canvas coordinates.
    std::optional<std::pair<Point, Point>> marquee;
    ViewColours colours;
    TileSource* tiles = nullptr;
    // The media item's peaks, or null.
    std::function<const media::Waveform*(std::uint64_t)> waveform;
    // The peaks and still pictures that `waveform` and `tiles` give, held: another list when
    // any of them changed.
    std::vector<std::shared_ptr<const void>> held_pictures;
    TextWidths widths;
    TimelineTexts texts;
};

// What a rows layer is built from, apart from the tiles: the records held, so that a change of
// any of them, which copies it, shows as another pointer.
struct TimelineRowsKey {
    document::TrackList video_tracks;
    document::TrackList audio_tracks;
    document::CaptionList captions;
    document::MediaList media;
    bool show_captions = false;
    double scroll = 0;
    double zoom = 0;
    Point area;
    float vertical_scroll = 0;
    std::optional<std::uint64_t> selected_transition;
    std::vector<std::uint64_t> selected_clips;
    std::vector<std::uint64_t> missing_media;
    std::optional<std::pair<Point, Point>> marquee;
    ViewColours colours;
    TimelineTexts texts;
    std::vector<std::shared_ptr<const void>> held_pictures;
    friend bool operator==(const TimelineRowsKey&, const TimelineRowsKey&) = default;
};

// The rows layer (background, rows, marquee) with what the rows lay over it.
struct TimelineRowsLayer {
    std::vector<TimelineDrawOp> ops;
    std::vector<TimelineLabel> labels;
    std::vector<TimelineClipBox> clips;
    std::vector<ThumbnailRequest> thumbnail_requests;
    TimelineRowsKey key;
    // A media path is still to learn: not kept, nor while tiles are still to decode.
    bool waiting = false;
};

struct TimelineFrame {
    // Painted in three layers: the rows, the marks (ruler, In/Out, ticks, markers, snap line) as
    // ops up to playhead_from, then the playhead; the rows' labels, then these labels, over them.
    std::shared_ptr<const TimelineRowsLayer> rows_layer;
    std::vector<TimelineDrawOp> ops;
    std::size_t playhead_from = 0;
    // The playhead's x while it is drawn.
    std::optional<float> playhead_x;
    std::vector<TimelineLabel> labels;
    // The view values to store back: visible width, clamped vertical scroll, the first fit.
    TimelineView view;
    TimelineRows rows;
    // The canvas size the frame was built for.
    Point area;
};

// The frame; its rows layer is `kept` when that was built from what this one would be and
// waits for no picture.
TimelineFrame build_frame(const TimelineInput& input,
                          std::shared_ptr<const TimelineRowsLayer> kept = nullptr);

// The first ruler step in seconds that puts ticks 80 px apart at the zoom; 3600 when none does.
double ruler_step(double zoom);
// "m:ss" below an hour, else "h:mm:ss"; with tenths ".d" when the step is below a second, a
// time rounded to tenths first.
std::string ruler_label(double seconds, double step);
// A marker's colour text as 0xRRGGBB: leading "#"s dropped, one "+" allowed, at most 32 bits of
// hexadecimal, the top byte ignored; green otherwise.
std::uint32_t marker_rgb(const std::optional<std::string>& text);
// ℓ = round(log2(tile width / zoom × speed)) within -6 ... 12, 0 when that is not a number.
std::int32_t thumbnail_level(double tile_width, double zoom, double speed);
// A clip's label text: its name and its speed, direction, still and missing marks.
std::string clip_label_text(const document::ClipBody& clip, bool missing,
                            const TimelineTexts& texts);

}  // namespace vantor_app::editor::timeline
