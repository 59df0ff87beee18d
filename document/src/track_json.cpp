// The JSON form of tracks.

#include <tbb/parallel_for.h>

#include <array>
#include <iterator>
#include <vector>

#include "document/json_form.hpp"
#include "document/track.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// Arrays of clips from this length on are read and written in groups on the data-parallel pool.
constexpr std::size_t parallel_clips = 4096;
// Rounding up keeps each group within this size. 5000 clips give (5000 + 2047) / 2048 = 3 groups,
// of 1666, 1667 and 1667 clips.
constexpr std::size_t clips_per_group = 2048;

// Every clip of the array, or the error of the first that cannot be read: groups of a long
// array are read in parallel, each stopping at its first error, and the earliest group's error
// wins, as a reading from the front meets it.
ReadResult<std::vector<Shared<Clip>>> read_clips(const JsonValue& v) {
    const auto* array = v.as_array();
    // A value that is not an array also goes to the serial reader, which answers for it, so array
    // is not null below.
    if (!array || array->size() < parallel_clips) return read_shared_records<Clip>(v, read_clip);
    const std::size_t groups = (array->size() + clips_per_group - 1) / clips_per_group;
    // Each task assigns only its own element, so the tasks need no lock, and the results lie in
    // array order whichever task ends first.
    std::vector<ReadResult<std::vector<Shared<Clip>>>> read(groups);
    tbb::parallel_for(std::size_t{0}, groups, [&](std::size_t g) {
        // Multiplying before dividing makes the end of one group the start of the next, so no clip
        // is skipped or read twice. With 5000 clips in 3 groups the bounds are 0, 1666, 3333 and
        // 5000.
        const std::size_t from = array->size() * g / groups;
        const std::size_t to = array->size() * (g + 1) / groups;
        std::vector<Shared<Clip>> clips;
        clips.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            auto clip = read_clip((*array)[i]);
            if (!clip) {
                read[g] = std::unexpected(std::move(clip.error()));
                // This leaves only the current group's task; the other groups still run, and the
                // error waits in read[g] for the loop below.
                return;
            }
            clips.push_back(share(std::move(*clip)));
        }
        read[g] = std::move(clips);
    });
    std::vector<Shared<Clip>> all;
    all.reserve(array->size());
    for (auto& group : read) {
        if (!group) return std::unexpected(std::move(group.error()));
        all.insert(all.end(), std::make_move_iterator(group->begin()),
                   std::make_move_iterator(group->end()));
    }
    return all;
}

// The clips with their starts in sequence time; groups of a long list are written in parallel,
// each into its own places of the array.
JsonArray write_clips(const ClipList& list) {
    // The array gets its full length at once, because the tasks assign to elements by index.
    // Appending from several tasks would race and lose the order.
    JsonArray clips(list.size());
    const auto write_range = [&](std::size_t from, std::size_t to) {
        // The iterator is moved to the range's first clip once and then steps along with i. The
        // start comes from the list's element, not from the clip it leads to.
        auto it = list.begin() + std::ptrdiff_t(from);
        for (std::size_t i = from; i < to; ++i, ++it) clips[i] = write_clip(**it, it->start());
    };
    if (list.size() < parallel_clips) {
        write_range(0, list.size());
        return clips;
    }
    const std::size_t groups = (list.size() + clips_per_group - 1) / clips_per_group;
    tbb::parallel_for(std::size_t{0}, groups, [&](std::size_t g) {
        write_range(list.size() * g / groups, list.size() * (g + 1) / groups);
    });
    return clips;
}

// The enum's numeric value is the index into this table when writing, so the order here must
// follow TrackKind, and role_spellings must follow TrackRole.
constexpr std::array<std::string_view, 2> kind_spellings = {"video", "audio"};
constexpr std::array<std::string_view, 5> role_spellings = {"none", "dialogue", "music", "effects",
                                                            "ambience"};

}  // namespace

ReadResult<Track> read_track(const JsonValue& v) {
    // A key's position is the index that the lambda below switches on, so a key that moves here
    // needs its case moved too, as well as its bit in the mask: 0b1011 marks positions 0, 1 and 3,
    // which are id, kind and clips.
    static constexpr std::array<std::string_view, 11> keys = {
        "id",    "kind", "name",      "clips", "transitions", "locked",
        "muted", "solo", "volume_db", "pan",   "role"};
    static constexpr RecordShape shape{"Track", keys, 0b1011, false};
    // A field whose case does not run keeps the value it has here.
    Track t;
    auto r = read_record(
        v, shape, &t.extras, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(t.id, read_u64(x));
                case 1:
                    return assign(t.kind, read_enum<TrackKind>(x, kind_spellings));
                case 2:
                    return assign(t.name, read_string(x));
                case 3: {
                    auto clips = read_clips(x);
                    if (!clips) return std::unexpected(std::move(clips.error()));
                    // The list is built in one go from the complete vector, so t.clips stays
                    // untouched if a clip fails.
                    t.clips = ClipList(std::move(*clips));
                    return {};
                }
                case 4:
                    return assign(t.transitions, read_shared_list<Transition>(x, read_transition));
                case 5:
                    return assign(t.locked, read_bool(x));
                case 6:
                    return assign(t.muted, read_bool(x));
                case 7:
                    return assign(t.solo, read_bool(x));
                case 8:
                    return assign(t.volume_db, read_f64(x));
                case 9:
                    return assign(t.pan, read_f64(x));
                // Index 10, the role, lands here. A key added after it needs its own case, or its
                // value would be read as a role.
                default:
                    return assign(t.role, read_enum<TrackRole>(x, role_spellings));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return t;
}

JsonValue write_track(const Track& t) {
    JsonObject o;
    o.reserve(10 + t.extras.size());
    o.insert("id", JsonValue::unsigned_integer(t.id));
    o.insert("kind", JsonValue(kind_spellings[static_cast<std::size_t>(t.kind)]));
    o.insert("name", JsonValue(t.name));
    o.insert("clips", JsonValue(write_clips(t.clips)));
    JsonArray transitions;
    transitions.reserve(t.transitions->size());
    // Unlike the clips, transitions are written one after another. The list pointer is
    // dereferenced unchecked, so it must not be null even for a track without transitions.
    for (const auto& tr : *t.transitions) transitions.push_back(write_transition(*tr));
    o.insert("transitions", JsonValue(std::move(transitions)));
    o.insert("locked", JsonValue(t.locked));
    o.insert("muted", JsonValue(t.muted));
    o.insert("solo", JsonValue(t.solo));
    o.insert("volume_db", JsonValue::number(t.volume_db));
    o.insert("pan", JsonValue::number(t.pan));
    o.insert("role", JsonValue(role_spellings[static_cast<std::size_t>(t.role)]));
    // The extras gathered by read_track follow the known keys, so what it set aside is written out
    // again with the track.
    append_extras(o, t.extras);
    return o;
}

// An empty list still puts an empty array under the key. The list and each track in it must not be
// null.
void write_track_list(JsonObject& out, std::string_view key, const SharedList<Track>& tracks) {
    JsonArray items;
    items.reserve(tracks->size());
    for (const auto& t : *tracks) items.push_back(write_track(*t));
    out.insert(std::string(key), JsonValue(std::move(items)));
}

}  // namespace document
