/*
 * Writes one sequence as OpenTimelineIO JSON: its video tracks, then its audio tracks, as the
 * children of one stack inside a timeline. The format places items by their order alone, so empty
 * time before a clip is written as a gap, and times become frame counts at the sequence's rate.
 * Features that are not carried over are collected as warnings on the way. `write_otio` measures
 * the finished text and returns it only if check_readable accepts its size, values and clips.
 */
#include <unordered_map>

#include "base/json_scan.hpp"
#include "base/json_write.hpp"
#include "interchange/file_url.hpp"
#include "interchange/otio.hpp"
#include "interchange/timeline_limits.hpp"
#include "held_frame.hpp"

namespace interchange {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;
using base::Time;

namespace {

// Starts each typed object, as a reader tells what an object is by this key.
JsonObject schema(const char* name) {
    JsonObject object;
    object.insert("OTIO_SCHEMA", name);
    return object;
}

// Keeps a reference to the sequence and plain pointers to the media items, so both must outlive
// the writer.
class OtioWriter {
  public:
    OtioWriter(const document::MediaList& media, const document::Sequence& sequence)
        : sequence_(sequence), rate_(sequence.video.rate) {
        // Indexed once so that each clip finds its media by id without a search; the first item
        // with an id is kept.
        for (const auto& item : *media) media_.try_emplace(item->id, item.get());
    }

    // The clips written with a media file.
    std::uint64_t clips() const { return clips_; }

    TimelineText write() && {
        JsonArray tracks;
        for (const auto* list : {&sequence_.video_tracks, &sequence_.audio_tracks})
            for (const auto& track : **list) tracks.push_back(write_track(*track));
        if (!sequence_.markers->empty()) warnings_.add("Sequence markers were left out.");
        JsonObject stack = schema("Stack.1");
        stack.insert("name", "tracks");
        stack.insert("children", std::move(tracks));
        JsonObject timeline = schema("Timeline.1");
        timeline.insert("name", sequence_.name);
        timeline.insert("global_start_time", rational(base::frames_to_time(rate_.num, rate_.den,
                                                                           sequence_.start_frame)));
        timeline.insert("tracks", std::move(stack));
        return {base::write_json(JsonValue(std::move(timeline)), base::JsonStyle::Pretty),
                std::move(warnings_).take()};
    }

  private:
    // t as a count of frames at the sequence's rate.
    JsonValue rational(Time t) const {
        // 1001/500 s at 24000/1001 gives exactly 48. The products can pass 64 bits, hence the
        // wider type. A time off the frame grid gives a fractional count, which is written as it
        // is.
        const Time value =
            Time::normalize(__int128{t.num} * rate_.num, __int128{t.den} * rate_.den);
        JsonObject object = schema("RationalTime.1");
        object.insert("value", JsonValue::number(double(value.num) / double(value.den)));
        object.insert("rate", JsonValue::number(double(rate_.num) / double(rate_.den)));
        return object;
    }

    JsonValue range(Time start, Time duration) const {
        JsonObject object = schema("TimeRange.1");
        object.insert("start_time", rational(start));
        object.insert("duration", rational(duration));
        return object;
    }

    // Relies on the clips being in order of their start, as `cursor` is the end of the last one
    // written.
    JsonValue write_track(const document::Track& track) {
        JsonArray children;
        Time cursor;
        for (const document::ClipRef clip : track.clips) {
            // With the cursor at 2 s and a clip at 5 s, a gap of 3 s comes first; without it the
            // clip would move up to 2 s.
            if (cursor < clip.start()) {
                JsonObject gap = schema("Gap.1");
                gap.insert("name", "");
                gap.insert("source_range", range(Time{}, clip.start() - cursor));
                children.push_back(std::move(gap));
            }
            // A transition has to stand right before the clip that starts at its cut, so it is
            // looked up by that time. One is written per cut, the first found.
            for (const auto& t : *track.transitions) {
                if (t->at != clip.start()) continue;
                const base::TimeRange span = t->time_range();
                JsonObject transition = schema("Transition.1");
                transition.insert("name", "");
                transition.insert("transition_type", "SMPTE_Dissolve");
                // A span from 9.5 s to 10.5 s around a cut at 10 s gives 0.5 s on each side. The
                // reader takes duration and alignment back from these two offsets.
                transition.insert("in_offset", rational(t->at - span.start));
                transition.insert("out_offset", rational(span.end() - t->at));
                children.push_back(std::move(transition));
                break;
            }
            children.push_back(write_clip(clip));
            cursor = clip.end();
        }
        JsonObject object = schema("Track.1");
        object.insert("name", track.name);
        object.insert("kind", track.kind == document::TrackKind::Video ? "Video" : "Audio");
        object.insert("children", std::move(children));
        return object;
    }

    JsonValue media_reference(const document::ClipBody& clip) {
        const auto* source = std::get_if<document::MediaSource>(&clip.source);
        if (!source)
            warnings_.add(
                "Titles, colour clips and nested sequences were written as clips without media.");
        // A clip without a media source and an id that is not in the list both end as a missing
        // reference, which keeps the clip and its length on the track.
        const auto found = source ? media_.find(source->media) : media_.end();
        if (found == media_.end()) return schema("MissingReference.1");
        const document::MediaItem& item = *found->second;
        // Counted after the early return, as the reader's limit counts only clips with a media
        // file.
        ++clips_;
        // The end of the source the clip uses, at its own speed.
        const Time source_end = clip.source_in + clip.scaled_duration();
        JsonObject reference = schema("ExternalReference.1");
        reference.insert("target_url", path_to_file_url(item.path));
        // Starts at zero, so the reader subtracts nothing from the clip's start. It is stretched
        // where the clip uses more than the item's length: 10 s of media used up to 12 s is
        // written as 12 s.
        reference.insert("available_range",
                         range(Time{}, item.duration < source_end ? source_end : item.duration));
        return reference;
    }

    JsonValue write_clip(const document::ClipRef& clip) {
        // A freeze frame is the clip of its held frame with the freeze effect.
        const std::optional<Time> held = held_time(*clip);
        // A held clip gives no speed warning, as the freeze effect below already says how it
        // plays.
        if (!held && (clip->speed.ratio != 1.0 || clip->speed.reverse))
            warnings_.add("Speed changes were written as normal speed.");
        if (remapped_otherwise(*clip))
            warnings_.add("Time remapping was written as normal speed.");
        JsonObject references;
        // The key must be the one that active_media_reference_key names below, or the reader will
        // not find it there.
        references.insert("DEFAULT_MEDIA", media_reference(*clip));
        JsonArray effects;
        if (held) {
            JsonObject freeze = schema("FreezeFrame.1");
            freeze.insert("name", "");
            freeze.insert("effect_name", "FreezeFrame");
            freeze.insert("time_scalar", JsonValue::number(0.0));
            effects.push_back(std::move(freeze));
        }
        JsonObject object = schema("Clip.2");
        object.insert("name", clip->name);
        // A freeze shows the first frame of its range, so the range starts at the held time: a
        // clip from 4 s that holds 6 s is written from 6 s.
        object.insert("source_range", range(held ? *held : clip->source_in, clip->duration));
        object.insert("media_references", std::move(references));
        object.insert("active_media_reference_key", "DEFAULT_MEDIA");
        object.insert("enabled", clip->enabled);
        object.insert("markers", JsonArray{});
        object.insert("effects", std::move(effects));
        return object;
    }

    const document::Sequence& sequence_;
    document::FrameRate rate_;
    std::unordered_map<std::uint64_t, const document::MediaItem*> media_;
    // Many clips can add the same text; this order keeps one of each.
    Warnings warnings_{Warnings::Order::SortedUnique};
    std::uint64_t clips_ = 0;
};

}  // namespace

// Looks the sequence up by id; an unknown id is an error.
std::expected<TimelineText, base::MediaError> write_otio(const document::MediaList& media,
                                                         const document::SequenceList& sequences,
                                                         std::uint64_t sequence) {
    for (const auto& s : *sequences)
        if (s->id == sequence) {
            OtioWriter writer(media, *s);
            TimelineText written = std::move(writer).write();
            // Counted on the finished text, as the reader counts it. `write` moves out only the
            // warnings, so the clip count can still be asked for afterwards.
            const std::uint64_t values = base::json_tally(written.text, std::uint64_t(-1)).values;
            const auto fits =
                check_readable(TimelineFormat::Otio, written.text.size(), values, writer.clips());
            if (!fits) return std::unexpected(fits.error());
            return written;
        }
    return std::unexpected(base::MediaError::invalid("no such sequence"));
}

}  // namespace interchange
