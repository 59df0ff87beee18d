// The rows of the timeline: clips with their bodies, waveforms, tiles, fades, strips, outlines
// and labels, the transitions of each track, and the caption cues.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "frame_builder.hpp"
#include "media/tile_index_range.hpp"
#include "ui/theme/swatches.hpp"

namespace vantor_app::editor::timeline {
namespace {

// The values are used as indexes for ui::swatch_colour, so their order matters.
enum Swatch : std::size_t { blue, violet, pink, orange, amber, green, teal, slate };

// The table is indexed by the position of the alternative in the ClipSource variant. A new or
// moved alternative needs its entry here, or the lookup gives the wrong colour or reads past the
// end.
Colour source_colour(const document::ClipSource& source) {
    static constexpr Swatch by_source[] = {blue, pink, amber, violet, amber};
    return ui::swatch_colour(by_source[source.index()]);
}

// Indexed by the numeric value of the role, so the table must follow the order of the enum.
Colour role_colour(document::TrackRole role) {
    static constexpr Swatch by_role[] = {green, green, teal, amber, slate};
    return ui::swatch_colour(by_role[std::size_t(role)]);
}

// The per-clip values of the drawing.
struct ClipGeometry {
    // sx and ex are the clip's true start and end and may lie far outside the area; ct and ch are
    // its top and height. bw is the width of the body as drawn. vl and vw are the left edge and
    // width of the part within the track area.
    float sx, ex, ct, ch, bw, vl, vw;
};

// Searches video tracks, then audio tracks, and returns null for an unknown id. The sequence keeps
// ownership of the result.
const document::Track* find_track(const document::Sequence& sequence, std::uint64_t id) {
    for (const auto* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            if (track->id == id) return track.get();
    return nullptr;
}

// Draws a bar 1.5 px wide every 2 px over the visible part only, so the cost follows the screen
// and not the length of the clip. Each bar spans the lowest to the highest peak of all channels in
// its stretch of source.
void add_waveform(FrameBuilder& b, const document::ClipBody& clip, const ClipGeometry& g,
                  const media::Waveform& peaks, Colour colour) {
    // Turns decibels into a factor, so -20 dB gives 0.1. The volume is read at time zero and used
    // for the whole clip.
    const double gain = std::pow(10.0, clip.audio->volume_db.number_at(base::Time{}) / 20.0);
    const float a = g.ch - 18;
    // The wave keeps clear of the top 16 px, where the label sits, and of the last 2 px. With ch
    // 60, a is 42 and the centre lies 37 px below ct.
    const float centre = g.ct + 16 + a / 2;
    const double rate = peaks.base_rate() == 0 ? 1.0 : double(peaks.base_rate());
    const double speed = clip.speed.ratio;
    const double source_in = clip.source_in.seconds();
    // The number of base units that one 2 px bar covers: a rate of 48000 at speed 1 and 100 px per
    // second gives 960. It is at least 1, so a deep zoom still reads something.
    const auto bucket = std::uint64_t(std::max(1.0, std::floor(2 * rate * speed / b.zoom)));
    const Colour bar = times_alpha(colour, 0.85f);
    for (float x = g.vl; x < g.vl + g.vw; x += 2) {
        // Goes from screen x back to the source: pixels to timeline seconds, times the speed, plus
        // the in point, then into base units.
        const double p = std::floor(
            std::max(0.0, ((double(x) - double(g.sx)) / b.zoom * speed + source_in) * rate));
        std::size_t level = 0;
        // Searches from the last level down for the first whose step fits in a bar, which keeps
        // the number of entries read per bar small. If none fits, level 0 is used.
        for (std::size_t l = peaks.levels.size(); l-- > 0;)
            if (std::max<std::uint64_t>(peaks.step(l), 1) <= bucket) {
                level = l;
                break;
            }
        const media::PeakLevel& entries = peaks.levels[level];
        const std::size_t length = entries.channels.empty() ? 0 : entries.channels[0].size();
        if (length == 0) continue;
        const double step = double(std::max<std::uint64_t>(peaks.step(level), 1));
        // With p 1000, a bucket of 960 and a step of 256, lo is 3 and hi is 8, so entries 3 to 7
        // are read.
        const double lo = std::floor(p / step);
        const double hi = std::min(std::ceil((p + double(bucket)) / step), double(length));
        // Past the end of the peaks there is nothing to draw.
        if (hi <= lo) continue;
        int mn = INT16_MAX;
        int mx = INT16_MIN;
        for (const auto& channel : entries.channels)
            for (auto i = std::size_t(lo); i < std::size_t(hi) && i < channel.size(); ++i) {
                mn = std::min<int>(mn, channel[i].min);
                mx = std::max<int>(mx, channel[i].max);
            }
        // The clamp keeps a boosted volume inside the wave's band, and also catches -32768, which
        // divided by 32767 falls just below -1.
        const float low = float(std::clamp(mn / 32767.0 * gain, -1.0, 1.0));
        const float high = float(std::clamp(mx / 32767.0 * gain, -1.0, 1.0));
        const float top = centre - high * a / 2;
        // At least 1 px high, so silence shows as a thin line.
        b.fill(0, {x, top, 1.5f, std::max(1.0f, (centre - low * a / 2) - top)}, bar);
    }
}

// Each fade is a triangle over the upper outer corner of the clip: a 2 s fade in at 50 px per
// second runs 100 px along the top and down to the bottom at the clip's start. Fades of 1 px or
// less are left out.
void add_fades(FrameBuilder& b, const document::ClipBody& clip, const ClipGeometry& g) {
    const Colour colour = times_alpha(b.in.colours.fade, 0.55f);
    const float in = float(b.zoom * clip.audio->fade_in.seconds());
    const float out = float(b.zoom * clip.audio->fade_out.seconds());
    if (in > 1) b.polygon(colour, {{g.sx, g.ct + 3}, {g.sx + in, g.ct + 3}, {g.sx, g.ct + g.ch}});
    if (out > 1) b.polygon(colour, {{g.ex - out, g.ct + 3}, {g.ex, g.ct + 3}, {g.ex, g.ct + g.ch}});
}

void add_thumbnails(FrameBuilder& b, const document::ClipBody& clip, const ClipGeometry& g,
                    const document::MediaItem& item) {
    auto path = b.in.tiles->path(item.id);
    if (!path) {
        // Without a path no tile can be requested yet. The flag keeps build_frame from reusing
        // this layer, so the next frame asks again.
        b.layer->waiting = true;
        return;
    }
    const float th = g.ch - 3;
    const double aspect = double(std::max(item.width, 1u)) / double(std::max(item.height, 1u));
    // The tile takes the shape of the media: 1920 by 1080 at a height of 45 gives 80 px. The lower
    // bound of 8 px keeps very tall media from needing a flood of tiles, and sizes of 0 count as
    // 1.
    const float tw = std::max(8.0f, float(aspect * th));
    const double speed = clip.speed.ratio;
    const std::int32_t level = thumbnail_level(tw, b.zoom, speed);
    const double source_in = clip.source_in.seconds();
    const auto source_at = [&](float x) {
        return base::time_from_seconds(
            1000, std::max(0.0, (double(x) - double(g.sx)) / b.zoom * speed + source_in));
    };
    const media::TileIndexRange tiles = media::tile_index_range(
        level, base::TimeRange::between(source_at(g.vl), source_at(g.vl + g.vw)));
    const Rect visible{g.vl, g.ct + 3, g.vw, std::max(th, 0.0f)};
    std::vector<std::int64_t> wanted;
    // The end is exclusive, and the cap bounds the work for one clip.
    const std::int64_t end = std::min(tiles.last, tiles.first + max_tiles_per_clip);
    for (std::int64_t i = tiles.first; i < end; ++i) {
        auto image = b.in.tiles->tile(item.id, level, i);
        if (!image) {
            // Tiles at hand are drawn at once and the others are gathered into one request for the
            // clip. That request also marks the layer as unfinished for build_frame.
            wanted.push_back(i);
            continue;
        }
        // The inverse of source_at: a tile 4 s past the in point at speed 2 and 50 px per second
        // lies 100 px right of the clip's start.
        const double offset = (tile_time(i, level) - clip.source_in).seconds();
        const Rect picture{g.sx + float(offset / speed * b.zoom), g.ct + 3, tw, std::max(th, 0.0f)};
        b.ops.emplace_back(
            ImageOp{picture, visible, {item.id, level, i, false}, std::move(image)});
    }
    if (!wanted.empty())
        b.layer->thumbnail_requests.push_back({std::move(*path), item.id, level, std::move(wanted)});
}

// Repeats the one picture side by side from the clip's start, so the pattern moves with the clip
// when scrolling. Nothing is drawn until the picture is there.
void add_still(FrameBuilder& b, const ClipGeometry& g, const document::MediaItem& item) {
    auto image = b.in.tiles->still(item.id);
    if (!image) return;
    const float th = g.ch - 3;
    const float ts =
        float(double(std::max(item.width, 1u)) * th / double(std::max(item.height, 1u)));
    const Rect visible{g.vl, g.ct + 3, g.vw, std::max(th, 0.0f)};
    float x = g.sx;
    // The count also ends the loop when the row is so low that ts is zero or negative and x would
    // never reach the end.
    for (std::int64_t n = 0; n < max_tiles_per_clip && x < g.ex && x < g.vl + g.vw; ++n, x += ts)
        b.ops.emplace_back(ImageOp{{x, g.ct + 3, std::max(ts, 0.0f), std::max(th, 0.0f)},
                                       visible,
                                       {item.id, 0, 0, true},
                                       image});
}

// Draws from back to front: body, waveform or pictures, top strip, selection outline. The rows'
// layer must be set, because visible clips are recorded in it.
void add_clip(FrameBuilder& b, const TimelineRow& row, const document::Track& track,
              const document::ClipRef& ref, float y0) {
    const float rh = row.height;
    const document::ClipBody& clip = *ref;
    const bool audio = track.kind == document::TrackKind::Audio;
    ClipGeometry g{};
    g.sx = b.x_at(ref.start());
    g.ex = b.x_at(ref.end());
    g.ct = y0 + 5;
    g.ch = std::max(rh - 10, 0.0f);
    // The 2 px taken off leave a gap between neighbouring clips, and a very short clip still shows
    // as 2 px.
    g.bw = std::max(g.ex - g.sx - 2, 2.0f);
    g.vl = std::max(g.sx, header_width);
    g.vw = std::max(std::min(g.ex, b.width) - g.vl - 2, 0.0f);

    const auto* media_source = std::get_if<document::MediaSource>(&clip.source);
    const bool missing = media_source && b.is_missing(media_source->media);
    // A disabled clip and a muted track look the same, and both together are no dimmer than one:
    // the body's alpha falls from 0.24 to 0.108.
    const float dim = !clip.enabled || track.muted ? 0.45f : 1.0f;
    const Colour colour = missing ? b.in.colours.text_secondary
                          : audio ? role_colour(track.role)
                                  : source_colour(clip.source);

    b.fill(8, {g.sx, g.ct, g.bw, g.ch}, times_alpha(colour, std::min(0.24f * dim, 1.0f)));
    // Null for a source that is not media, for missing media and for an id not in the media list.
    // Such a clip gets its body, strip and label but no contents.
    const document::MediaItem* item =
        media_source && !missing ? b.media_item(media_source->media) : nullptr;
    if (item && audio) {
        // The waveform callback may be unset or return null; the fades are drawn either way.
        if (const media::Waveform* peaks = b.in.waveform ? b.in.waveform(item->id) : nullptr)
            add_waveform(b, clip, g, *peaks, colour);
        add_fades(b, clip, g);
    } else if (item && item->kind == document::MediaKind::Image) {
        add_still(b, g, *item);
    } else if (item) {
        add_thumbnails(b, clip, g, *item);
    }
    b.fill(0, {g.sx, g.ct, g.bw, 3}, times_alpha(colour, dim));
    if (b.selected(clip.id))
        b.stroke(8, {g.sx - 1, g.ct - 1, std::max(g.bw + 2, 0.0f), std::max(g.ch + 2, 0.0f)},
                 b.in.colours.selection);

    // Only clips with a visible part are recorded, with the rectangle cut to the track area but
    // the times left whole.
    if (g.vw > 0)
        b.layer->clips.push_back({clip.id, clip.name, audio, row.index, ref.start(), ref.end(),
                               {g.vl, g.ct, g.vw, g.ch}, b.selected(clip.id)});

    const bool chip = !audio && media_source;
    // The text starts from the visible left edge, so the name stays in view while the clip's start
    // is scrolled away. Its width shrinks as the clip leaves, until FrameBuilder::label drops it
    // below 1 px.
    b.label(chip ? LabelKind::ClipChip : LabelKind::Clip,
            clip_label_text(clip, missing, b.in.texts), g.vl + 6, g.ct + 6,
            std::max(g.ex - g.vl - 12, 0.0f),
            chip      ? platform::ui::white()
            : missing ? b.in.colours.warning
                      : b.in.colours.text);
}

// The fill covers the transition's whole time range, while the badge is centred on its own time
// point and keeps its 22 px size at any zoom.
void add_transition(FrameBuilder& b, const document::Transition& transition, float y0, float rh) {
    const base::TimeRange range = transition.time_range();
    const float x0 = b.x_at(range.start);
    const float x1 = b.x_at(range.end());
    if (x1 < header_width || x0 > b.width) return;
    b.fill(6, {x0, y0 + 5, std::max(x1 - x0, 2.0f), std::max(rh - 10, 0.0f)},
           b.in.colours.transition_fill);
    const float cx = b.x_at(transition.at);
    const Rect badge{cx - 11, y0 + rh / 2 - 11, 22, 22};
    b.fill(6, badge, b.in.colours.raised);
    b.stroke(6, badge,
             b.in.selection.transition == transition.id ? b.in.colours.selection
                                                        : b.in.colours.border_strong);
    b.label(LabelKind::TransitionIcon, "icons/blend.svg", cx - 8, y0 + rh / 2 - 8, std::nullopt,
            b.in.colours.text_muted);
}

void add_track(FrameBuilder& b, const TimelineRow& row, const document::Track& track, float y0) {
    // Clips are in start order and never overlap, so their starts and ends both ascend and the
    // drawn ones are one run of the list.
    const auto& clips = track.clips;
    // A binary search on screen x, so clips scrolled out to the left cost next to nothing even on
    // a long track. The second search starts where this one ended.
    const auto first = std::partition_point(clips.begin(), clips.end(), [&](document::ClipRef c) {
        return b.x_at(c.end()) < header_width;
    });
    const auto last = std::partition_point(
        first, clips.end(), [&](document::ClipRef c) { return !(b.x_at(c.start()) > b.width); });
    for (auto it = first; it != last; ++it) add_clip(b, row, track, *it, y0);
    // Transitions come after all the clips of the track, since they lie across the clips' edges
    // and would otherwise be covered.
    for (const auto& transition : *track.transitions)
        add_transition(b, *transition, y0, row.height);
}

// Tests each cue on its own and so does not depend on their order.
void add_captions(FrameBuilder& b, float y0, float rh) {
    for (const auto& caption : *b.in.sequence->captions) {
        const float x0 = b.x_at(caption->start);
        const float x1 = b.x_at(caption->end);
        if (x1 < header_width || x0 > b.width) continue;
        b.fill(6, {x0, y0 + 6, std::max(x1 - x0 - 2, 2.0f), std::max(rh - 12, 0.0f)},
               b.in.colours.raised);
        std::string text = caption->text;
        // A label is a single line, so line breaks within a cue become spaces.
        std::replace(text.begin(), text.end(), '\n', ' ');
        const float left = std::max(x0, header_width);
        b.label(LabelKind::Caption, std::move(text), left + 6, y0 + 10,
                std::max(x1 - left - 12, 0.0f), b.in.colours.text);
    }
}

}  // namespace

// The level is the rounded base 2 logarithm of the source seconds one tile spans. An 80 px tile at
// 20 px per second and speed 1 spans 4 s, which gives level 2; at speed 2 it is 8 s and level 3. A
// zero, negative or non-finite span gives level 0.
std::int32_t thumbnail_level(double tile_width, double zoom, double speed) {
    const double span = tile_width / zoom * speed;
    if (!(span > 0) || !std::isfinite(span)) return 0;
    return std::int32_t(std::clamp(std::round(std::log2(span)), -6.0, 12.0));
}

// Appends the notes in a fixed order after the name, so a clip at 1.5 times speed whose media is
// missing reads as the name, "150%", then the missing text in brackets.
std::string clip_label_text(const document::ClipBody& clip, bool missing,
                            const TimelineTexts& texts) {
    std::string text = clip.name;
    // The tolerance keeps rounding noise in the ratio from showing as "100%". A time remap hides
    // the percentage and adds its own note instead.
    if (std::abs(clip.speed.ratio - 1) > 0.000001 && !clip.time_remap)
        text += fmt::format("  {}%", std::llround(clip.speed.ratio * 100));
    if (clip.speed.reverse) text += "  " + texts.backwards;
    if (clip.time_remap) text += "  " + texts.still;
    if (missing) text += "  (" + texts.missing + ")";
    return text;
}

// The separator is drawn first and appears for each row, even one whose track id is not found.
// Caption rows return early because they take their cues from the sequence and not from a track.
void add_row(FrameBuilder& b, const TimelineRow& row) {
    const float y0 = row.top + ruler_height - b.vertical_scroll;
    b.fill(0, {header_width, y0 + row.height - 1, b.track_width, 1}, b.in.colours.border);
    if (row.kind == TimelineRowKind::Captions) return add_captions(b, y0, row.height);
    if (const document::Track* track = find_track(*b.in.sequence, row.track_id))
        add_track(b, row, *track, y0);
}

}  // namespace vantor_app::editor::timeline
