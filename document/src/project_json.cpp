// Reading and writing the whole document, and upgrading first-format documents.

#include "document/project_json.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "document/json_form.hpp"
#include "document/project_check.hpp"
#include "document/text_length.hpp"
#include "document/title_spec.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// Turns a JSON document into a Project and back. Reading builds the timeline first, because the
// sequence in view and the bins are resolved against it, then repairs small faults such as stale
// bin entries, a low id counter or mistyped title settings, and finally runs the full project
// check on the repaired result. Top-level keys it does not know are kept in the project's extras
// and written out again. The upgrade works on JSON alone and yields the top-level form that
// reading expects.
constexpr std::size_t max_bins = 500;
constexpr std::size_t max_bin_name_chars = 1000;

ReadResult<ProjectTimeline> read_timeline(const JsonValue& v) {
    static constexpr std::array<std::string_view, 3> keys = {"media", "sequences", "next_id"};
    static constexpr RecordShape shape{"Project", keys, 0b011, false};
    ProjectTimeline t;
    auto r = read_record(
        v, shape, &t.extras, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            // The cases follow the order of `keys`, with next_id as the default, so a key that is
            // added or moved must be changed in both places.
            switch (i) {
                case 0:
                    return assign(t.media, read_shared_list<MediaItem>(x, read_media_item));
                case 1:
                    return assign(t.sequences, read_shared_list<Sequence>(x, read_sequence));
                default:
                    return assign(t.next_id, read_u64(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return t;
}

uint64_t choose_active(const JsonValue* stored, const std::vector<Shared<Sequence>>& sequences) {
    // An absent value, one that is not an unsigned integer and an id of no sequence all fall back
    // to the first sequence. With sequences 4 and 7, a stored 7 gives 7 and a stored 9 gives 4.
    // The list must not be empty, which read_project makes sure of before the call.
    if (const auto* id = stored ? stored->as_uint() : nullptr)
        for (const auto& s : sequences)
            if (s->id == *id) return *id;
    return sequences.front()->id;
}

// Drops ids of no media item and repeated neighbours; holds the name to 1000 characters.
void repair_bins(std::vector<Bin>& bins, const MediaList& media) {
    std::unordered_set<uint64_t> ids;
    ids.reserve(media->size());
    for (const auto& item : *media) ids.insert(item->id);
    for (auto& bin : bins) {
        // Unknown ids go first so that equal ids they separated become neighbours: 3, 9, 3 with no
        // item 9 becomes 3, 3 and then 3. The list 3, 4, 3 stays as it is when both items exist.
        std::erase_if(bin.media, [&](uint64_t id) { return !ids.contains(id); });
        bin.media.erase(std::unique(bin.media.begin(), bin.media.end()), bin.media.end());
        keep_first_chars(bin.name, max_bin_name_chars);
    }
}

uint64_t largest_id(const Project& p) {
    // Zero is the answer when no id is larger, so the result can be compared with the stored
    // counter directly.
    uint64_t top = 0;
    auto see = [&](uint64_t id) { top = std::max(top, id); };
    for (const auto& item : *p.timeline.media) see(item->id);
    for (const auto& bin : p.bins) see(bin.id);
    for (const auto& s : *p.timeline.sequences) {
        see(s->id);
        for (const auto& m : *s->markers) see(m->id);
        for (const TrackList* tracks : {&s->video_tracks, &s->audio_tracks}) {
            for (const auto& track : **tracks) {
                see(track->id);
                for (const auto& t : *track->transitions) see(t->id);
                for (const ClipRef clip : track->clips) {
                    see(clip->id);
                    // A link counts even when no clip has that id, so that an id handed out later
                    // cannot match it by accident.
                    if (clip->link) see(*clip->link);
                    for (const auto& e : *clip->effects) see(e.id);
                }
            }
        }
    }
    return top;
}

// The stored title written back from its sanitised record, or nothing when the stored object is
// up to date. A mistyped setting takes its default value and costs the title nothing else.
std::optional<JsonObject> updated_title(const JsonObject& stored) {
    const TitleSpec title = read_title_spec_repairing(stored);
    JsonObject written = write_title_spec(title);
    // The written form leaves an empty template out, which would keep a mistyped one.
    if (stored.find("template") && !written.find("template"))
        written.insert("template", JsonValue(std::string()));
    // Only the keys of the written form are compared. A stored key that the written form lacks
    // does not make the title out of date.
    const bool current = std::all_of(written.begin(), written.end(), [&](const base::JsonEntry& e) {
        const JsonValue* old = stored.find(e.key);
        return old && base::json_value_eq(*old, e.value);
    });
    if (current) return std::nullopt;
    // Starting from the stored object keeps the settings that the written form does not mention.
    JsonObject fields = stored;
    for (const auto& e : written) fields.insert(e.key, e.value);
    return fields;
}

void update_titles(Project& p) {
    const auto& sequences = *p.timeline.sequences;
    for (std::size_t si = 0; si < sequences.size(); ++si) {
        for (const bool video : {true, false}) {
            const auto& tracks =
                video ? *sequences[si]->video_tracks : *sequences[si]->audio_tracks;
            for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
                const ClipList& clips = tracks[ti]->clips;
                for (std::size_t ci = 0; ci < clips.size(); ++ci) {
                    const auto* title = std::get_if<TitleSource>(&clips[ci]->source);
                    if (!title) continue;
                    auto fields = updated_title(title->fields);
                    // Nothing is made mutable until a title is known to need a change, so a
                    // project whose titles are current is only read.
                    if (!fields) continue;
                    Sequence& s = make_mut(make_mut(p.timeline.sequences)[si]);
                    Track& t = make_mut(make_mut(video ? s.video_tracks : s.audio_tracks)[ti]);
                    ClipBody& c = t.clips.edit_body(ci);
                    // Replacing the fields adds and removes no clip, track or sequence, so the
                    // three loop indexes stay valid.
                    std::get<TitleSource>(c.source).fields = std::move(*fields);
                }
            }
        }
    }
}

}  // namespace

std::expected<Project, DocumentError> read_project(const JsonValue& document) {
    const auto* top = document.as_object();
    if (!top) return std::unexpected(DocumentError::damaged("the document is not an object"));

    // The rest of the top level after taking the three known keys out; their values are read
    // from `top` and never copied.
    JsonObject rest;
    rest.reserve(top->size());
    for (const auto& e : *top) {
        const bool known = e.key == "timeline" || e.key == "active" || e.key == "bins";
        // A known key is entered with a null value so that the remove calls below can still tell
        // whether the document had it.
        rest.insert(e.key, known ? JsonValue() : e.value);
    }

    Project p;
    if (!rest.remove("timeline")) return std::unexpected(DocumentError::damaged("no timeline"));
    // The successful remove shows that the key exists, so this find cannot return null.
    auto timeline = read_timeline(*top->find("timeline"));
    if (!timeline)
        return std::unexpected(DocumentError::damaged("the timeline: " + timeline.error()));
    p.timeline = std::move(*timeline);

    // The result is ignored because a document without this key is accepted. The key must still
    // go, or it would end up in the extras as well.
    rest.remove("active");
    // This must come before choose_active, which takes the first sequence when the stored id is of
    // no use.
    if (p.timeline.sequences->empty())
        return std::unexpected(DocumentError::damaged("no sequence"));
    p.active = choose_active(top->find("active"), *p.timeline.sequences);

    if (rest.remove("bins")) {
        auto bins = read_list<Bin>(*top->find("bins"), read_bin);
        if (!bins) return std::unexpected(DocumentError::damaged("the bins: " + bins.error()));
        p.bins = std::move(*bins);
    }
    // Absent bins leave the list empty and pass. The count is tested before repair_bins walks the
    // bins.
    if (p.bins.size() > max_bins) return std::unexpected(DocumentError::limit("too many bins"));
    repair_bins(p.bins, p.timeline.media);

    // A counter past the largest id would hand out ids that the next open refuses, and near the
    // end of the unsigned range ones that wrap; both are refused like ids in use.
    const uint64_t in_use = largest_id(p);
    if (in_use > max_document_id || p.timeline.next_id > max_document_id)
        return std::unexpected(DocumentError::damaged("ids near the end of the range"));
    // A counter that lags behind is raised: ids up to 40 with a stored 12 give 40. A larger stored
    // counter is kept.
    p.timeline.next_id = std::max(in_use, p.timeline.next_id);

    update_titles(p);
    p.extras = std::move(rest);
    // The check runs after the repairs, so it judges the project as it will be returned, with its
    // updated titles and counter.
    if (auto valid = validate_project(p); !valid) return std::unexpected(std::move(valid.error()));
    return p;
}

std::expected<JsonValue, std::string> write_project_value(const Project& p) {
    // Writing the media list is the step here that can fail, so it runs before the rest is built.
    auto media = write_media_list(p.timeline.media);
    if (!media) return std::unexpected(std::move(media.error()));
    JsonArray sequences;
    sequences.reserve(p.timeline.sequences->size());
    for (const auto& s : *p.timeline.sequences) sequences.push_back(write_sequence(*s));

    JsonObject timeline;
    timeline.insert("media", std::move(*media));
    timeline.insert("sequences", JsonValue(std::move(sequences)));
    timeline.insert("next_id", JsonValue::unsigned_integer(p.timeline.next_id));
    append_extras(timeline, p.timeline.extras);

    JsonArray bins;
    bins.reserve(p.bins.size());
    for (const auto& bin : p.bins) bins.push_back(write_bin(bin));

    // The extras come first and the three known keys are added to them. read_project took those
    // keys out of the extras, so for a project it read they do not meet an older entry.
    JsonObject out = p.extras;
    out.insert("timeline", JsonValue(std::move(timeline)));
    out.insert("active", JsonValue::unsigned_integer(p.active));
    out.insert("bins", JsonValue(std::move(bins)));
    return JsonValue(std::move(out));
}

std::expected<JsonValue, std::string> upgrade_document_v1(const JsonValue& document) {
    const auto* top = document.as_object();
    // Each lookup gives null when the one before it failed, so a document that is no object, an
    // empty list and a first sequence without an id all end in the one error below.
    const JsonValue* sequences = top ? top->find("sequences") : nullptr;
    const JsonArray* list = sequences ? sequences->as_array() : nullptr;
    const JsonObject* first = list && !list->empty() ? list->front().as_object() : nullptr;
    const JsonValue* id = first ? first->find("id") : nullptr;
    if (!id) return std::unexpected(std::string("the project has no sequence"));
    JsonObject out;
    // The whole old document becomes the timeline, and its first sequence becomes the one in view:
    // a first sequence with id 5 gives an active of 5. The id is copied without a look at its
    // kind, as choose_active copes with an unusable one.
    out.insert("timeline", document);
    out.insert("active", *id);
    out.insert("bins", JsonValue(JsonArray{}));
    return JsonValue(std::move(out));
}

}  // namespace document
