/*
 * Reads OpenTimelineIO JSON into one new sequence of the project. `read` refuses oversized or
 * over-nested input first, finds the timeline, takes the frame rate from its items, then walks the
 * tracks through one ImportContext that collects clips, transitions and markers until `finish`
 * gives the sequence's id. Items carry no position of their own, so each track is walked with a
 * cursor that adds up the lengths so far. What cannot be brought over becomes a warning, while a
 * broken structure or a passed limit ends the read with an error.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_scan.hpp"
#include "document/edit/edit_error.hpp"
#include "document/text_length.hpp"
#include "interchange/file_url.hpp"
#include "interchange/import_context.hpp"
#include "interchange/otio.hpp"
#include "interchange/timeline_limits.hpp"
#include "otio_colours.hpp"
#include "timeline_text.hpp"

namespace interchange {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;
using base::Time;
using document::TrackKind;

namespace {

// Files give the rate as a decimal number, so exact_rate matches it to one of these fractions to
// keep frame times exact.
constexpr document::FrameRate known_frame_rates[] = {
    {24000, 1001}, {24, 1},        {25, 1},  {30000, 1001}, {30, 1},
    {50, 1},       {60000, 1001},  {60, 1},  {48, 1},       {48000, 1001},
    {120, 1},      {120000, 1001}, {240, 1}, {15, 1},       {12, 1},
};

// Takes a known rate within 0.05 percent, else a fraction in thousandths. 23.98 is 0.017 percent
// from 24000/1001 and becomes that; 24 is 0.1 percent from it, too far, and stays 24/1.
std::optional<document::FrameRate> exact_rate(double h) {
    for (const auto rate : known_frame_rates)
        if (std::abs(rate.fps() - h) / rate.fps() < 0.0005) return rate;
    // 12.5 matches no known rate: it scales to 12500, the common divisor with 1000 is 500, and the
    // rate is 25/2.
    const double scaled = std::round(h * 1000);
    // Written as a negation so that NaN fails as well; a rate below 0.0005 rounds to 0 and ends
    // here too.
    if (!(scaled >= 1)) return std::nullopt;
    // The cap keeps the conversion to an integer defined and the numerator within 32 bits. A
    // capped value is still far above 1000 frames a second, so the range check below refuses it.
    const auto num = static_cast<std::uint64_t>(std::min(scaled, 4294967295.0));
    const std::uint64_t g = std::gcd(num, std::uint64_t{1000});
    const document::FrameRate rate{std::uint32_t(num / g), std::uint32_t(1000 / g)};
    if (rate.fps() < 0.01 || rate.fps() > 1000) return std::nullopt;
    return rate;
}

// Null both for a missing key and for a value that is no object, so lookups can be chained on
// input of any shape. The result points into the parsed tree and is good only as long as that
// tree.
const JsonValue* member(const JsonValue& v, std::string_view key) {
    const JsonObject* object = v.as_object();
    return object ? object->find(key) : nullptr;
}

const std::string* text_member(const JsonValue& v, std::string_view key) {
    const JsonValue* m = member(v, key);
    return m ? m->as_string() : nullptr;
}

const JsonArray* list_member(const JsonValue& v, std::string_view key) {
    const JsonValue* m = member(v, key);
    return m ? m->as_array() : nullptr;
}

// Compares the start only, so "Clip." takes "Clip.1" and "Clip.2" alike. Callers pass the dot,
// which keeps a longer type name with the same beginning from matching.
bool has_schema(const JsonValue& v, std::string_view name) {
    const std::string* schema = text_member(v, "OTIO_SCHEMA");
    return schema && schema->starts_with(name);
}

// `rate` stays as the file wrote it, since first_rate needs it to choose the sequence's rate.
struct RationalTime {
    Time time;
    double rate = 0;
};

// A count of frames and its rate as exact time where possible. Nothing if either is missing, no
// number or out of range.
std::optional<RationalTime> read_rational_time(const JsonValue* v) {
    if (!v) return std::nullopt;
    const JsonValue* value = member(*v, "value");
    const JsonValue* rate = member(*v, "rate");
    if (!value || !rate || !value->is_number() || !rate->is_number()) return std::nullopt;
    const double count = *value->as_double();
    const double h = *rate->as_double();
    // The bound on the count keeps the product below well inside 128 bits: 1e12 times a 32-bit
    // denominator is about 4e21, which would not fit in 64.
    if (!std::isfinite(count) || !(std::abs(count) < 1e12) || !std::isfinite(h) || !(h > 0))
        return std::nullopt;
    // 48 at 23.976 becomes 48 * 1001 / 24000 = 1001/500, exactly 2.002 s. Going through a double
    // would let clip edges drift off the frame grid.
    if (const auto exact = exact_rate(h)) {
        const double k = std::round(count);
        // Forgives the small error of a whole count that was stored as a double.
        if (std::abs(count - k) <= 1e-6)
            return RationalTime{Time::normalize(__int128(k) * exact->den, exact->num), h};
    }
    // A count between frames, or a rate with no usable fraction, is kept to the microsecond: 10.5
    // at 24 is 0.4375 s.
    return RationalTime{document::microsecond_time(count / h), h};
}

struct TimeRange {
    Time start;
    Time duration;
    double rate = 0;
};

// Both ends are required. Each is converted at its own rate, as they may differ, and the
// duration's rate is the one kept.
std::optional<TimeRange> read_time_range(const JsonValue* v) {
    if (!v) return std::nullopt;
    const auto start = read_rational_time(member(*v, "start_time"));
    const auto duration = read_rational_time(member(*v, "duration"));
    if (!start || !duration) return std::nullopt;
    return TimeRange{start->time, duration->time, duration->rate};
}

// Newer clips hold several references under keys and name the active one; older ones hold a single
// "media_reference". The single one is also the fallback when the key is not in the list.
const JsonValue* active_media_reference(const JsonValue& item) {
    if (const JsonValue* references = member(item, "media_references")) {
        const std::string* key = text_member(item, "active_media_reference_key");
        if (const JsonValue* found = member(*references, key ? *key : "DEFAULT_MEDIA"))
            return found;
    }
    return member(item, "media_reference");
}

// Whether a value lies more than `depth` levels below the top value; walked without recursion.
bool nests_deeper(const JsonValue& top, std::uint64_t depth) {
    // The top value is level 0, so with a depth of 2 a value on level 3 gives true. The explicit
    // stack keeps deep input from using up the call stack.
    std::vector<std::pair<const JsonValue*, std::uint64_t>> stack{{&top, 0}};
    while (!stack.empty()) {
        const auto [value, level] = stack.back();
        stack.pop_back();
        // False for a value past the depth, tested before the push, so the walk stops at the first
        // one.
        const auto inner = [&](const JsonValue& v) {
            if (level + 1 > depth) return false;
            stack.emplace_back(&v, level + 1);
            return true;
        };
        if (const JsonArray* list = value->as_array()) {
            for (const JsonValue& v : *list)
                if (!inner(v)) return true;
        } else if (const JsonObject* object = value->as_object()) {
            for (const auto& entry : *object)
                if (!inner(entry.value)) return true;
        }
    }
    return false;
}

// Serves one read: `read` works on an rvalue because it moves the warnings out. The project and
// the limits are held by reference and must outlive the reader.
class OtioReader {
  public:
    OtioReader(document::Project& project, const base::MediaLimits& limits)
        : project_(project), limits_(limits) {}

    std::expected<TimelineRead, base::MediaError> read(std::string_view text, std::uint32_t width,
                                                       std::uint32_t height) && {
        // The checks go from cheap to costly: the length first, then a count over the raw text,
        // and only then a tree that takes memory for each value.
        if (auto size = limits_.check_text_size(text.size()); !size)
            return std::unexpected(size.error());
        if (base::json_tally(text, limits_.max_xml_depth + 1).values > json_value_limit(limits_))
            return std::unexpected(base::MediaError::limit("the file holds too many values"));
        // A container at the deepest level holds nothing deeper: the parser takes one level more,
        // and the tree is walked for values past it.
        auto parsed =
            base::parse_json_value(text, base::DuplicateKeys::KeepLast,
                                   int(std::min<std::uint64_t>(limits_.max_xml_depth + 1, 127)));
        if (!parsed) {
            if (parsed.error().too_deep)
                return std::unexpected(base::MediaError::limit("the file nests too deeply"));
            return std::unexpected(base::MediaError::parse(parsed.error().text()));
        }
        if (nests_deeper(*parsed, limits_.max_xml_depth))
            return std::unexpected(base::MediaError::limit("the file nests too deeply"));
        // Points into `parsed`, as do the tracks and their items below, so the tree has to stay
        // alive until the end of this method.
        const JsonValue* timeline = find_timeline(*parsed);
        if (!timeline) return std::unexpected(timeline_error_);
        const JsonValue* tracks = member(*timeline, "tracks");
        const JsonArray* children = tracks ? list_member(*tracks, "children") : nullptr;
        if (!children)
            return std::unexpected(base::MediaError::parse("the timeline has no tracks"));
        // The rate has to be known before the sequence is created, as it is part of its video
        // format. The frame size comes from the caller and is not looked for in the file.
        const document::FrameRate rate = first_rate(*children);
        if (auto size = limits_.check_frame_size(width, height); !size)
            return std::unexpected(size.error());
        document::VideoFormat video;
        video.width = width;
        video.height = height;
        video.rate = rate;
        const std::string* name = text_member(*timeline, "name");
        document::Sequence sequence = document::Sequence::create(
            document::edit::fresh_id(project_.timeline.next_id),
            std::string(document::first_chars(name ? *name : "Imported timeline", 200)), video);
        // Goes through time, as the file's rate may differ from the sequence's: 86400 at 24 is
        // 3600 s, which is frame 90000 in a 25 fps sequence.
        if (const auto start = read_rational_time(member(*timeline, "global_start_time")))
            sequence.start_frame = base::time_to_frames(rate.num, rate.den, start->time, true);
        ImportContext context(std::move(sequence), project_);
        // Video tracks count in the first slot and audio tracks in the second, so the order video,
        // audio, video gives video 0, audio 0 and video 1. Elements that are no track take no
        // index.
        std::size_t counts[2] = {0, 0};
        for (const JsonValue& element : *children) {
            if (!has_schema(element, "Track.")) {
                warnings_.add("A nested stack was left out.");
                continue;
            }
            const std::string* kind_text = text_member(element, "kind");
            // Anything but "Audio", a missing kind included, is a video track.
            const TrackKind kind =
                kind_text && *kind_text == "Audio" ? TrackKind::Audio : TrackKind::Video;
            const std::size_t index = counts[kind == TrackKind::Audio]++;
            // `index` is the value before the increment, so last_clip_track itself is still
            // allowed.
            if (index > last_clip_track)
                return std::unexpected(base::MediaError::limit("too many tracks"));
            // Called for its effect alone and ahead of the items, so that a track without items
            // goes through it too.
            context.track_at(kind, index);
            if (auto read = read_track(element, kind, index, context); !read)
                return std::unexpected(read.error());
        }
        // The stack's markers are the sequence's, in the stack's time from its source start.
        const auto stack_range = read_time_range(member(*tracks, "source_range"));
        const Time stack_start = stack_range ? stack_range->start : Time{};
        // Run after the tracks, with the cursor at zero and no length: a marker before the stack's
        // start is left out, but there is no upper bound.
        if (auto marked = read_markers(*tracks, Time{}, stack_start, std::nullopt,
                                       "The sequence", context);
            !marked)
            return std::unexpected(marked.error());
        const std::uint64_t id = std::move(context).finish();
        return TimelineRead{id, std::move(warnings_).take()};
    }

  private:
    // Takes the top value itself or the first timeline directly inside a collection; further
    // timelines are passed over without a warning. When the result is null, timeline_error_ holds
    // the reason.
    const JsonValue* find_timeline(const JsonValue& top) {
        if (has_schema(top, "Timeline.")) return &top;
        if (has_schema(top, "SerializableCollection.")) {
            if (const JsonArray* children = list_member(top, "children"))
                for (const JsonValue& child : *children)
                    if (has_schema(child, "Timeline.")) return &child;
            timeline_error_ = base::MediaError::parse("the collection holds no timeline");
            return nullptr;
        }
        timeline_error_ = base::MediaError::parse("not an OpenTimelineIO timeline");
        return nullptr;
    }

    // Searches in file order and stops at the first source range whose rate exact_rate accepts.
    // The item's type is not looked at, so a gap counts as much as a clip. 24 fps if there is
    // none.
    static document::FrameRate first_rate(const JsonArray& tracks) {
        for (const JsonValue& track : tracks)
            if (const JsonArray* items = list_member(track, "children"))
                for (const JsonValue& item : *items)
                    if (const JsonValue* source = member(item, "source_range"))
                        if (const auto range = read_time_range(source))
                            if (const auto rate = exact_rate(range->rate)) return *rate;
        return {24, 1};
    }

    std::expected<void, base::MediaError> read_track(const JsonValue& track, TrackKind kind,
                                                     std::size_t index, ImportContext& context) {
        const JsonArray* items = list_member(track, "children");
        if (!items) return {};
        // Where the next item starts in the sequence. Lengths of 2 s and 1 s put the third item at
        // 3 s.
        Time cursor;
        for (const JsonValue& item : *items) {
            // A transition lies on the cut between two items and takes no time of its own, so the
            // cursor stays. It must be handled before the range is asked for, or it would count as
            // an item without a length.
            if (has_schema(item, "Transition.")) {
                add_transition(item, kind, index, cursor, context);
                continue;
            }
            const auto range = read_time_range(member(item, "source_range"));
            if (!range) {
                warnings_.add("An item without a length was left out.");
                continue;
            }
            // Zero and negative lengths are passed over silently, markers included, so the cursor
            // only moves forward.
            if (range->duration <= Time{}) continue;
            // A gap matches neither branch: it places nothing, but its markers are read and its
            // length moves the cursor. A nested stack likewise keeps its time free.
            if (has_schema(item, "Clip.")) {
                if (auto placed = read_clip(item, kind, index, cursor, *range, context); !placed)
                    return std::unexpected(placed.error());
            } else if (has_schema(item, "Stack.")) {
                warnings_.add("A nested stack was left out.");
            }
            const std::string* name = text_member(item, "name");
            const std::string label(document::first_chars(name ? *name : "", 200));
            if (auto marked = read_markers(item, cursor, range->start, range->duration,
                                           label.empty() ? "An item" : label, context);
                !marked)
                return std::unexpected(marked.error());
            cursor = cursor + range->duration;
        }
        return {};
    }

    // A clip without a media file becomes a gap.
    std::expected<void, base::MediaError> read_clip(const JsonValue& item, TrackKind kind,
                                                    std::size_t index, Time cursor,
                                                    const TimeRange& range,
                                                    ImportContext& context) {
        const JsonValue* reference = active_media_reference(item);
        const std::string* url = reference ? text_member(*reference, "target_url") : nullptr;
        const std::string* name_text = text_member(item, "name");
        const std::string name(document::first_chars(name_text ? *name_text : "", 200));
        // Returning without an error is what makes the gap: read_track still moves the cursor by
        // the clip's length.
        if (!url) {
            warnings_.add(name + " has no media file; it became a gap.");
            return {};
        }
        const MediaReference path = media_reference(*url);
        // The media kind follows the track, not the file's extension. The file's stem stands in
        // for a missing clip name.
        const auto media = context.media_for_path(
            path.path, name.empty() ? file_stem_text(path.path) : name,
            kind == TrackKind::Video ? document::MediaKind::Video : document::MediaKind::Audio);
        const auto available = read_time_range(member(*reference, "available_range"));
        document::Clip clip = document::Clip::create(
            context.fresh_id(), document::MediaSource{media.id}, cursor, range.duration);
        clip.name = name;
        // A value that is no boolean leaves the clip's default.
        if (const JsonValue* enabled = member(item, "enabled"); enabled && enabled->as_bool())
            clip.enabled = *enabled->as_bool();
        // The source range counts in the media's own time, which need not begin at zero. A range
        // from 3610 s in media available from 3600 s starts 10 s into the file.
        const Time source_in = range.start - (available ? available->start : Time{});
        // A range that begins before the available media starts at zero, with its duration
        // unchanged.
        clip.source_in = source_in < Time{} ? Time{} : source_in;
        if (const JsonArray* effects = list_member(item, "effects")) {
            // A freeze effect holds the clip's first frame; any other effect is left out.
            const auto freezes = [](const JsonValue& effect) {
                const JsonValue* scalar = member(effect, "time_scalar");
                return has_schema(effect, "FreezeFrame.") ||
                       (has_schema(effect, "LinearTimeWarp.") && scalar && scalar->as_double() &&
                        *scalar->as_double() == 0);
            };
            // A constant remap shows one source time for the whole clip. It uses source_in and so
            // must come after it is set.
            if (std::ranges::any_of(*effects, freezes))
                clip.time_remap = document::Param::number(clip.source_in.seconds());
            // An empty list passes all_of and gives no warning. A freeze next to another effect
            // sets the remap and warns as well.
            if (!std::ranges::all_of(*effects, freezes))
                warnings_.add("Clip effects were left out.");
        }
        // Gaps have returned by now, so only clips with a media file count, over all tracks
        // together.
        if (++clips_ > limits_.max_clips)
            return std::unexpected(base::MediaError::limit("too many clips"));
        auto placed = context.place_clip(kind, index, std::move(clip));
        if (!placed) return std::unexpected(placed.error());
        return {};
    }

    // `cursor` is the end of the item before, which is the cut. The offsets say how far the
    // transition reaches to each side of it; a missing one counts as zero.
    void add_transition(const JsonValue& item, TrackKind kind, std::size_t index, Time cursor,
                        ImportContext& context) {
        const auto in = read_rational_time(member(item, "in_offset"));
        const auto out = read_rational_time(member(item, "out_offset"));
        const Time in_offset = in ? in->time : Time{};
        const Time out_offset = out ? out->time : Time{};
        document::Transition transition;
        const std::string* type = text_member(item, "transition_type");
        if (type && *type == "SMPTE_Dissolve") {
            transition.kind.type = kind == TrackKind::Video
                                       ? document::TransitionType::CrossDissolve
                                       : document::TransitionType::CrossFade;
        } else {
            // Other types keep their name, cut to 100 characters, instead of being dropped.
            transition.kind.type = document::TransitionType::Other;
            transition.kind.other = std::string(document::first_chars(type ? *type : "", 100));
        }
        using document::TransitionAlignment;
        // Offsets of 0 and 12 frames start at the cut, 12 and 0 end at it, 12 and 12 are centred.
        // Uneven ones such as 6 and 18 are centred too: the total of 24 is kept, the split is not.
        // Equality is tested first, so two zero offsets give Center.
        transition.alignment = in_offset == out_offset ? TransitionAlignment::Center
                               : in_offset == Time{}   ? TransitionAlignment::StartAtCut
                               : out_offset == Time{}  ? TransitionAlignment::EndAtCut
                                                       : TransitionAlignment::Center;
        transition.id = context.fresh_id();
        transition.at = cursor;
        transition.duration = in_offset + out_offset;
        auto& track = context.track_at(kind, index)[index];
        // The track and its list of transitions are both held shared, so each is made mutable
        // before the push.
        document::make_mut(document::make_mut(track).transitions)
            .push_back(document::share(std::move(transition)));
    }

    // An item's markers lie in its time from `item_start` (a clip's source range); the item
    // starts at `cursor` in the sequence. A marker outside the item's `length` is left out,
    // as the other tool shows it nowhere on its timeline.
    std::expected<void, base::MediaError> read_markers(const JsonValue& item, Time cursor,
                                                       Time item_start, std::optional<Time> length,
                                                       std::string_view label,
                                                       ImportContext& context) {
        // With an item start of 100 s and a cursor of 20 s, a marker at 103 s has an offset of 3 s
        // and lands at 23 s in the sequence.
        const JsonArray* markers = list_member(item, "markers");
        if (!markers) return {};
        bool outside = false;
        for (const JsonValue& element : *markers) {
            const auto range = read_time_range(member(element, "marked_range"));
            if (!range) continue;
            const Time offset = range->start - item_start;
            // The end is exclusive: a marker exactly at the item's length already belongs to the
            // next item's time.
            if (offset < Time{} || (length && offset >= *length)) {
                // Only noted here, so that an item gives one warning however many of its markers
                // lie outside.
                outside = true;
                continue;
            }
            const std::string* name = text_member(element, "name");
            MarkerColour colour = otio_marker_colour(member(element, "color"));
            if (!colour.warning.empty()) warnings_.add(std::move(colour.warning));
            // A refused marker, as when the limit is reached, ends the whole read and not just
            // this item.
            if (auto added = context.add_marker(cursor + offset, range->duration,
                                                name ? *name : "", "", limits_.max_markers,
                                                std::move(colour.rgb));
                !added)
                return added;
        }
        if (outside)
            warnings_.add(std::string(label) + " has markers outside it; they were left out.");
        return {};
    }

    document::Project& project_;
    const base::MediaLimits& limits_;
    Warnings warnings_{Warnings::Order::AsMet};
    base::MediaError timeline_error_ = base::MediaError::parse("not an OpenTimelineIO timeline");
    // Clips placed from a media file so far, held against max_clips.
    std::uint64_t clips_ = 0;
};

}  // namespace

std::expected<TimelineRead, base::MediaError> read_otio(document::Project& project,
                                                        std::string_view text,
                                                        const base::MediaLimits& limits,
                                                        std::uint32_t width, std::uint32_t height) {
    return OtioReader(project, limits).read(text, width, height);
}

}  // namespace interchange
