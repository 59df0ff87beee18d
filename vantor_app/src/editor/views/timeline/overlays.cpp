// What the timeline draws over its clips: the marquee, the ruler, the In/Out range, the
// markers, the snap line, the playhead with its timecode and the empty-timeline hint.

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/timecode.hpp"
#include "frame_builder.hpp"
#include "ui/theme/swatches.hpp"

namespace vantor_app::editor::timeline {
namespace {

constexpr std::uint32_t default_marker_rgb = 0x22a55a;  // the swatch "green"
constexpr float marker_label_width = 140;

// A stretch of x taken up by a marker and its name, which the ruler labels must not touch.
struct Span {
    float start, end;
};

// Worked out in add_overlays before anything that reads it, because ruler and marker labels give
// way to the chip although the playhead itself is drawn after them.
struct Playhead {
    bool visible = false;
    float x = 0;
    float half_text = 0;  // half the timecode's width
    // The chip's centre: over the line, but never so near an end of the track area that part of
    // the chip would leave it.
    float chip_x = 0;
    // The zone that labels keep clear of.
    float zone_start() const { return chip_x - half_text - 10; }
    float zone_end() const { return chip_x + half_text + 10; }
};

// Draws the range as a band in the ruler and a tint over the rows, both cut to the track area. A
// range wholly outside it leaves xo at or below xi and draws nothing.
void add_in_out(FrameBuilder& b) {
    const auto& range = b.in.sequence->in_out;
    if (!range) return;
    const float xi = std::max(b.x_at(range->start), header_width);
    const float xo = std::min(b.x_at(range->end()), b.width);
    if (!(xo > xi)) return;
    b.fill(0, {xi, 22, xo - xi, 8}, times_alpha(b.in.colours.text_muted, 0.35f));
    b.fill(0, {xi, ruler_height, xo - xi, std::max(b.height - ruler_height, 0.0f)},
           b.in.colours.hover);
}

// Ticks sit at whole multiples of the step, counted by index so that no rounding error builds up
// along the ruler. A label that would touch the playhead chip or a marker is dropped while its
// tick stays.
void add_ticks(FrameBuilder& b, const Playhead& playhead, const std::vector<Span>& markers) {
    const double step = ruler_step(b.zoom);
    const double first = std::max(0.0, std::floor(b.scroll / step));
    // At 100 px per second, scroll 0 and a 1000 px track, the step is 1 s and the ticks run from 0
    // to 10. The cap limits one frame to 401 ticks.
    const double last =
        std::min(std::ceil((b.track_width / b.zoom + b.scroll) / step), first + 400);
    for (double i = first; i <= last; ++i) {
        const double t = i * step;
        const float x = b.x_at(t);
        if (!(x >= header_width - 60 && x < b.width)) continue;
        b.fill(0, {x, 24, 1, 6}, b.in.colours.border_strong);
        if (x < header_width) continue;
        std::string text = ruler_label(t, step);
        const float lx = x + 4;
        const float lw = b.in.widths.ui(text);
        if (playhead.visible && lx < playhead.zone_end() && lx + lw > playhead.zone_start())
            continue;
        if (std::any_of(markers.begin(), markers.end(),
                        [&](const Span& s) { return s.end > lx && s.start < lx + lw; }))
            continue;
        b.label(LabelKind::Ruler, std::move(text), lx, 7, std::nullopt,
                b.in.colours.text_secondary);
    }
}

// Draws a line down the rows, a flag in the ruler and the name for each marker whose x lies in the
// track area.
void add_markers(FrameBuilder& b, const Playhead& playhead) {
    for (const auto& marker : *b.in.sequence->markers) {
        const float mx = b.x_at(marker->time);
        if (!(mx >= header_width && mx < b.width)) continue;
        const Colour colour = platform::ui::rgb(marker_rgb(marker->color));
        b.fill(0, {mx, ruler_height, 1, std::max(b.height - ruler_height, 0.0f)},
               times_alpha(colour, 0.7f));
        b.polygon(colour, {{mx - 5, 2}, {mx + 5, 2}, {mx + 5, 12}, {mx, 17}, {mx - 5, 12}});
        if (b.in.selection.marker == marker->id)
            b.stroke(4, {mx - 7, 0, 14, 19}, b.in.colours.selection);
        const float lx = mx + 8;
        float max_width = marker_label_width;
        if (playhead.visible && lx < playhead.zone_end() &&
            lx + marker_label_width > playhead.zone_start()) {
            // A name that would run into the playhead zone ends 4 px before it. With lx 500 and a
            // zone from 560 it gets 56 px; with a zone from 520 only 16 px are left and the name
            // is dropped. If the zone starts left of lx, the width is negative and the name goes
            // too.
            max_width = (playhead.zone_start() - 4) - lx;
            if (max_width < 24) continue;
        }
        b.label(LabelKind::Marker, marker->name, lx, 2, max_width, b.in.colours.text_muted);
    }
}

// The label is a box of fixed width centred on chip_x, and timeline_label_element centres the chip
// inside it. The line and the triangle stay at the true x even where the chip has been pushed
// inwards.
void add_playhead(FrameBuilder& b, const Playhead& playhead, std::string timecode) {
    if (!playhead.visible) return;
    const float px = playhead.x;
    const Colour accent = b.in.colours.accent;
    b.fill(0, {px - 1, 24, 2, std::max(b.height - 24, 0.0f)}, accent);
    b.polygon(accent, {{px - 6, 24}, {px + 6, 24}, {px, 32}});
    b.label(LabelKind::Timecode, std::move(timecode), playhead.chip_x - timecode_box_width / 2, 5, std::nullopt,
            b.in.colours.on_accent);
}

// Captions and markers do not count, so a sequence that holds only those still shows the empty
// hint.
bool has_clips(const document::Sequence& sequence) {
    for (const auto* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            if (!track->clips.empty()) return true;
    return false;
}

}  // namespace

// Picks the smallest step that puts ticks at least 80 px apart. At 50 px per second 1 s gives 50
// px, too close, so 2 s with 100 px is taken. When even 1800 s is too narrow, the step is an hour.
double ruler_step(double zoom) {
    static constexpr double steps[] = {0.04, 0.1, 0.2, 0.5, 1,   2,   5,   10,
                                       15,   30,  60,  120, 300, 600, 1800};
    for (const double step : steps)
        if (step * zoom >= 80) return step;
    return 3600;
}

// Counts in whole tenths so that the seconds and the decimal come from one rounded number and
// cannot disagree. 3725 s at step 5 gives "1:02:05", and 1.5 s at step 0.5 gives "0:01.5". With
// steps of 1 s or more the time is floored to the second first.
std::string ruler_label(double seconds, double step) {
    const bool tenths = step < 1;
    const auto total = tenths ? std::llround(seconds * 10) : std::llround(std::floor(seconds) * 10);
    const long long s = total / 10;
    std::string text = s < 3600 ? fmt::format("{}:{:02}", s / 60, s % 60)
                                : fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    if (tenths) text += fmt::format(".{}", total % 10);
    return text;
}

// Reads a hex colour such as "#3366ff". Missing, empty, malformed or overflowing text gives the
// default; of eight digits only the low 24 bits stay, so "ff112233" becomes 0x112233.
std::uint32_t marker_rgb(const std::optional<std::string>& text) {
    if (!text) return default_marker_rgb;
    std::string_view digits = *text;
    while (digits.starts_with('#')) digits.remove_prefix(1);
    // std::from_chars does not accept a plus sign, so one is taken off here.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // std::from_chars stops at the first character that is not a hex digit without reporting an
    // error, so the end is checked too; otherwise "12zz" would pass as 0x12.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return default_marker_rgb;
    return value & 0xffffff;
}

// The two corners can come in either order: (100, 80) and (40, 120) give a rectangle at (40, 80)
// of 60 by 40.
void add_marquee(FrameBuilder& b) {
    if (!b.in.marquee) return;
    const auto [p, q] = *b.in.marquee;
    const Rect rect{std::min(p.x, q.x), std::min(p.y, q.y), std::abs(p.x - q.x),
                    std::abs(p.y - q.y)};
    b.fill(0, rect, times_alpha(b.in.colours.selection, 0.12f));
    b.stroke(0, rect, b.in.colours.selection);
}

// The order of the calls is the stacking order: ruler background, In/Out range, ticks, markers,
// snap line, playhead.
void add_overlays(FrameBuilder& b, TimelineFrame& frame) {
    const document::Sequence& sequence = *b.in.sequence;
    b.fill(0, {header_width, 0, b.track_width, ruler_height}, b.in.colours.panel);
    b.fill(0, {0, 29, std::max(b.width, 0.0f), 1}, b.in.colours.border);
    add_in_out(b);

    Playhead playhead;
    playhead.x = b.x_at(b.in.playhead);
    playhead.visible = playhead.x >= header_width && playhead.x < b.width;
    const auto rate = sequence.video.rate;
    std::string timecode =
        base::format_timecode(base::time_to_frames(rate.num, rate.den, b.in.playhead, false),
                              rate.num, rate.den, sequence.video.drop_frame);
    playhead.half_text = b.in.widths.mono(timecode) / 2;
    const float chip_half = playhead.half_text + timecode_chip_padding;
    // The left limit is applied last and wins when the area is too narrow for the chip. With a
    // width of 1200 and a chip_half of 40, a playhead at 1190 gets its chip centred at 1160.
    playhead.chip_x =
        std::max(header_width + chip_half, std::min(playhead.x, b.width - chip_half));

    // One span for each marker, reaching from 6 px left of its line to 12 px right of it plus the
    // measured name, which counts for at most marker_label_width.
    std::vector<Span> spans;
    spans.reserve(sequence.markers->size());
    for (const auto& marker : *sequence.markers) {
        const float mx = b.x_at(marker->time);
        spans.push_back(
            {mx - 6, mx + 12 + std::min(b.in.widths.ui(marker->name), marker_label_width)});
    }
    add_ticks(b, playhead, spans);
    add_markers(b, playhead);
    if (b.in.snap_line) {
        const float x = b.x_at(*b.in.snap_line);
        if (x >= header_width && x < b.width)
            b.fill(0, {x, ruler_height, 1, std::max(b.height - ruler_height, 0.0f)},
                   b.in.colours.text_muted);
    }
    // The ops from this index to the end of the list are the playhead's, so no other op may be
    // added after add_playhead. When the playhead is out of view, the index equals the list's size
    // and playhead_x stays as it was.
    frame.playhead_from = b.ops.size();
    if (playhead.visible) frame.playhead_x = playhead.x;
    add_playhead(b, playhead, std::move(timecode));
    if (!has_clips(sequence))
        b.label(LabelKind::EmptyHint, b.in.texts.empty_hint, 240, 48, std::nullopt,
                b.in.colours.text_muted);
}

}  // namespace vantor_app::editor::timeline
