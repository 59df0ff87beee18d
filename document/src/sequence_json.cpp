// The JSON form of sequences, their formats, markers, captions and ranges.

#include <array>

#include "document/json_form.hpp"
#include "document/sequence.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// The key names must match those in read_video_format. pixel_aspect goes out as an array of
// exactly two integers because the reader asks for a fixed array of two.
JsonValue write_video_format(const VideoFormat& f) {
    JsonObject o;
    o.insert("width", JsonValue::unsigned_integer(f.width));
    o.insert("height", JsonValue::unsigned_integer(f.height));
    o.insert("rate", write_frame_rate(f.rate));
    o.insert("drop_frame", JsonValue(f.drop_frame));
    o.insert("pixel_aspect", JsonValue(JsonArray{JsonValue::unsigned_integer(f.pixel_aspect[0]),
                                                 JsonValue::unsigned_integer(f.pixel_aspect[1])}));
    return o;
}

JsonValue write_audio_format(const AudioFormat& f) {
    JsonObject o;
    o.insert("sample_rate", JsonValue::unsigned_integer(f.sample_rate));
    o.insert("channels", JsonValue::unsigned_integer(f.channels));
    return o;
}

// The members are written in the order of the reader's key table. A marker without a colour gets
// no color key at all, rather than a null.
JsonValue write_marker(const Marker& m) {
    JsonObject o;
    o.insert("id", JsonValue::unsigned_integer(m.id));
    o.insert("time", time_json(m.time));
    o.insert("duration", time_json(m.duration));
    o.insert("name", JsonValue(m.name));
    o.insert("note", JsonValue(m.note));
    if (m.color) o.insert("color", JsonValue(*m.color));
    return o;
}

// Stores the two ends of the span, unlike write_time_range, which stores a start and a duration.
// The speaker key appears only when there is a speaker.
JsonValue write_caption(const Caption& c) {
    JsonObject o;
    o.insert("start", time_json(c.start));
    o.insert("end", time_json(c.end));
    o.insert("text", JsonValue(c.text));
    if (c.speaker) o.insert("speaker", JsonValue(*c.speaker));
    return o;
}

JsonValue write_time_range(const base::TimeRange& r) {
    JsonObject o;
    o.insert("start", time_json(r.start));
    o.insert("duration", time_json(r.duration));
    return o;
}

// Turns a shared list into a JSON array by calling the given writer on each item, in list order.
// The list is dereferenced without a test, so it must hold a vector even when there are no items;
// an empty vector gives an empty array.
template <class T, class Write>
JsonValue write_shared_items(const SharedList<T>& list, Write write) {
    JsonArray items;
    items.reserve(list->size());
    for (const auto& item : *list) items.push_back(write(*item));
    return JsonValue(std::move(items));
}

}  // namespace

// The readers below share this pattern: read_record is given a key table and a callback, and the
// callback stores the value for the key at index i. The case numbers are therefore positions in
// the table, and moving a key means moving its case. Members that are not assigned keep their
// defaults.
ReadResult<VideoFormat> read_video_format(const JsonValue& v) {
    static constexpr std::array<std::string_view, 5> keys = {"width", "height", "rate",
                                                             "drop_frame", "pixel_aspect"};
    // The mask has one bit per key, the lowest for the first key. 0b00111 covers width, height and
    // rate, and leaves out drop_frame and pixel_aspect. A key added to the table needs the array
    // size and the mask looked at again.
    static constexpr RecordShape shape{"VideoFormat", keys, 0b00111, true};
    VideoFormat f;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(f.width, read_u32(x));
                case 1:
                    return assign(f.height, read_u32(x));
                case 2:
                    return assign(f.rate, read_frame_rate(x));
                case 3:
                    return assign(f.drop_frame, read_bool(x));
                // The last key is handled by default so that every path through the lambda returns
                // a value; a new key needs its own case before it, or it would be stored as the
                // pixel aspect.
                default:
                    return assign(f.pixel_aspect, read_fixed_array<2, uint32_t>(x, read_u32));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return f;
}

ReadResult<AudioFormat> read_audio_format(const JsonValue& v) {
    static constexpr std::array<std::string_view, 2> keys = {"sample_rate", "channels"};
    static constexpr RecordShape shape{"AudioFormat", keys, 0b11, true};
    AudioFormat f;
    auto r = read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) {
        // With two keys in the table, any index other than 0 means channels.
        return i == 0 ? assign(f.sample_rate, read_u32(x)) : assign(f.channels, read_u32(x));
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return f;
}

ReadResult<Marker> read_marker(const JsonValue& v) {
    static constexpr std::array<std::string_view, 6> keys = {"id",   "time", "duration",
                                                             "name", "note", "color"};
    // 0b000011 covers id and time only; duration, name, note and color are outside the mask.
    static constexpr RecordShape shape{"Marker", keys, 0b000011, true};
    Marker m;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(m.id, read_u64(x));
                case 1:
                    return assign(m.time, read_time(x));
                case 2:
                    return assign(m.duration, read_time(x));
                case 3:
                    return assign(m.name, read_string(x));
                case 4:
                    return assign(m.note, read_string(x));
                default:
                    // The optional reader suits the member, which write_marker leaves out when it
                    // is empty.
                    return assign(m.color, read_optional_string(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return m;
}

ReadResult<Caption> read_caption(const JsonValue& v) {
    static constexpr std::array<std::string_view, 4> keys = {"start", "end", "text", "speaker"};
    // 0b0111 covers start, end and text, and leaves out the speaker, which write_caption may omit.
    static constexpr RecordShape shape{"Caption", keys, 0b0111, true};
    Caption c;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(c.start, read_time(x));
                case 1:
                    return assign(c.end, read_time(x));
                case 2:
                    return assign(c.text, read_string(x));
                default:
                    return assign(c.speaker, read_optional_string(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return c;
}

// Reads the form made by write_time_range. Both keys are in the mask, and the result is a plain
// range: whether a range exists at all is decided by read_sequence.
ReadResult<base::TimeRange> read_time_range(const JsonValue& v) {
    static constexpr std::array<std::string_view, 2> keys = {"start", "duration"};
    static constexpr RecordShape shape{"TimeRange", keys, 0b11, true};
    base::TimeRange range;
    auto r = read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) {
        return i == 0 ? assign(range.start, read_time(x)) : assign(range.duration, read_time(x));
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return range;
}

// Binds read_track to the general list reader, so that video and audio tracks are read in the same
// way.
ReadResult<TrackList> read_track_list(const JsonValue& v) {
    return read_shared_list<Track>(v, read_track);
}

// Reads a whole sequence by handing nested values to the readers above. An error from a nested
// reader is returned through the callback, and no partly read sequence reaches the caller.
ReadResult<Sequence> read_sequence(const JsonValue& v) {
    static constexpr std::array<std::string_view, 10> keys = {
        "id",           "name",         "video",   "audio",    "start_frame",
        "video_tracks", "audio_tracks", "markers", "captions", "in_out"};
    // Counting bits from the right, 0b0001100111 covers id, name, video, video_tracks and
    // audio_tracks. Audio, start_frame, markers, captions and in_out are outside it. This shape
    // also differs from the others here in its last argument, false, and goes with an extras
    // object instead of nullptr.
    static constexpr RecordShape shape{"Sequence", keys, 0b0001100111, false};
    Sequence s;
    auto r = read_record(
        v, shape, &s.extras, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(s.id, read_u64(x));
                case 1:
                    return assign(s.name, read_string(x));
                case 2:
                    return assign(s.video, read_video_format(x));
                case 3:
                    return assign(s.audio, read_audio_format(x));
                case 4:
                    return assign(s.start_frame, read_i64(x));
                case 5:
                    return assign(s.video_tracks, read_track_list(x));
                case 6:
                    return assign(s.audio_tracks, read_track_list(x));
                case 7:
                    return assign(s.markers, read_shared_list<Marker>(x, read_marker));
                case 8:
                    return assign(s.captions, read_shared_list<Caption>(x, read_caption));
                default:
                    // A null here is a valid way to say that no range is set: the
                    // default-constructed result is a success holding an empty optional, which
                    // clears in_out. Passing the null on to read_time_range would treat it as a
                    // record instead.
                    if (x.is_null())
                        return assign(s.in_out, ReadResult<std::optional<base::TimeRange>>());
                    return assign(s.in_out, read_time_range(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return s;
}

// Writes the known keys in the order of the reader's table, then the extras, so that content kept
// in extras by read_sequence is written out again.
JsonValue write_sequence(const Sequence& s) {
    JsonObject o;
    // Nine keys are written in every case, in_out adds one when set, and the extras follow. With a
    // range and two extras that is 9 + 1 + 2 = 12. Keep the 9 in step with the inserts below.
    o.reserve(9 + s.in_out.has_value() + s.extras.size());
    o.insert("id", JsonValue::unsigned_integer(s.id));
    o.insert("name", JsonValue(s.name));
    o.insert("video", write_video_format(s.video));
    o.insert("audio", write_audio_format(s.audio));
    o.insert("start_frame", JsonValue::integer(s.start_frame));
    write_track_list(o, "video_tracks", s.video_tracks);
    write_track_list(o, "audio_tracks", s.audio_tracks);
    o.insert("markers", write_shared_items(s.markers, write_marker));
    o.insert("captions", write_shared_items(s.captions, write_caption));
    // Without a range the key is left out; the null form accepted by read_sequence is not produced
    // here.
    if (s.in_out) o.insert("in_out", write_time_range(*s.in_out));
    append_extras(o, s.extras);
    return o;
}

}  // namespace document
