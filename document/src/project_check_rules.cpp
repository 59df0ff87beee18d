// The rules of the project check: limits on counts and sizes, usable numbers, resolvable
// references and ordered clips.

#include "project_check_rules.hpp"

#include <array>
#include <cmath>
#include <string>

#include "base/json_write.hpp"
#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/text_length.hpp"
#include "document/title_spec.hpp"
#include "document/transcript.hpp"

namespace document::check_rules {

using base::JsonObject;
using base::JsonValue;
using base::MediaError;
using base::MediaErrorKind;

namespace {

// Tests the records of a project one at a time against fixed limits and answers with an empty
// Check or the first failure, which is either a limit error for something too large or a damaged
// error for a value that cannot be right. The larger checks call the smaller ones, so a clip's
// check runs down to the single keyframes of its settings. Two objects travel through a run: Refs
// resolves the ids that clips name, and its sequences must be filled before clips are checked,
// while GoodParts remembers shared parts that already passed. The project itself is only read.
constexpr std::size_t max_media_name_bytes = 65536;
constexpr uint32_t max_media_side = 16384;
constexpr std::size_t max_tracks = 256;
constexpr std::size_t max_captions = 100000;
constexpr std::size_t max_markers = 100000;
constexpr std::size_t max_keyframes = 100000;
constexpr std::size_t max_bins = 500;
constexpr std::size_t max_name_chars = 1000;
constexpr std::size_t max_clip_effects = 32;
constexpr std::size_t max_effect_kind_bytes = 64;
constexpr std::size_t max_effect_params = 64;
constexpr std::size_t max_param_text_bytes = 2097152;
constexpr std::size_t max_title_json_bytes = 65536;
constexpr double max_speed = 1000;
constexpr double max_ease_speed = 10000;

std::unexpected<DocumentError> damaged(std::string text) {
    return std::unexpected(DocumentError::damaged(std::move(text)));
}
// A damaged-media error's display text as a Damaged document error.
std::unexpected<DocumentError> damaged_media(std::string detail) {
    return damaged(MediaError::damaged(std::move(detail)).text());
}
// A media-layer check's error: a Limit keeps its own words, anything else is damage.
std::unexpected<DocumentError> from_media(const MediaError& e) {
    if (e.kind() == MediaErrorKind::Limit) return limit(e.detail());
    return damaged(e.text());
}
std::string clip_text(const ClipBody& c, std::string_view what) {
    return "clip " + std::to_string(c.id) + " " + std::string(what);
}

bool finite_rgba(const Rgba& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Infinity and NaN fail in a number, in either half of a point and in each part of a colour. A
// value of another kind, such as text, passes.
bool finite_value(const Value& v) {
    if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d);
    if (const auto* p = std::get_if<Point>(&v)) return std::isfinite(p->x) && std::isfinite(p->y);
    if (const auto* c = std::get_if<Rgba>(&v)) return finite_rgba(*c);
    return true;
}

bool ease_in_range(const Ease& e) {
    // NaN fails here without a test of its own, because each comparison with it is false. Both
    // ends of each range pass: an influence of 0 or 1, a speed of -10000 or 10000.
    return e.influence >= 0 && e.influence <= 1 && e.speed >= -max_ease_speed &&
           e.speed <= max_ease_speed;
}

Check check_param(const Param& p) {
    // The count comes first so that the three passes over the keys below are bounded.
    if (p.keys.size() > max_keyframes)
        return damaged_media(std::to_string(p.keys.size()) + " keyframes on one setting");
    if (!finite_value(p.value)) return damaged_media("a setting is not a number");
    for (const auto& k : p.keys)
        if (!finite_value(k.value)) return damaged_media("a setting is not a number");
    // Times must rise strictly, so two keys at one time fail: 0, 5, 5 stops at i = 2. Starting at
    // 1 lets a setting with no key or a single key pass.
    for (std::size_t i = 1; i < p.keys.size(); ++i)
        if (!(p.keys[i - 1].time < p.keys[i].time))
            return damaged_media("keyframes are not in time order");
    for (const auto& k : p.keys)
        if (!ease_in_range(k.ease_in) || !ease_in_range(k.ease_out))
            return damaged_media("a keyframe's easing is out of range");
    return {};
}

template <std::size_t N>
Check check_params(const std::array<const Param*, N>& params) {
    for (const Param* p : params)
        if (auto r = check_param(*p); !r) return r;
    return {};
}

// Runs `check` on a shared part unless it is the one last found good, which it then becomes.
template <class Part, class CheckPart>
Check check_once(const Part& part, const Part*& good, CheckPart check) {
    // Addresses are compared, not contents, and just one part is remembered: clips using parts A,
    // A, B, A run the check three times. The part must outlive `good`, or another part placed at
    // the same address would pass unchecked. A part that fails is not remembered.
    if (&part == good) return {};
    if (auto r = check(part); !r) return r;
    good = &part;
    return {};
}

Check check_transform(const Transform& t) {
    // Crops are plain numbers without keyframes, so they need only be finite; no range applies to
    // them here.
    for (double crop : t.crop)
        if (!std::isfinite(crop)) return damaged_media("a crop is not a number");
    return check_params(std::array{&t.position, &t.scale, &t.rotation, &t.anchor, &t.opacity});
}

Check check_clip_params(const ClipBody& c, GoodParts& good) {
    if (auto r = check_once(*c.transform, good.transform, check_transform); !r) return r;
    if (auto r = check_once(*c.audio, good.audio,
                            [](const ClipAudio& a) {
                                return check_params(std::array{&a.volume_db, &a.pan});
                            });
        !r)
        return r;
    // The time remap has no entry in GoodParts, so it is checked again for each clip that has one.
    if (c.time_remap)
        if (auto r = check_param(*c.time_remap); !r) return r;
    // The effect list has two entries in GoodParts, one for its settings and one for its sizes.
    // With a single entry, passing one check would make the other skip the same list.
    return check_once(*c.effects, good.effect_settings, [](const std::vector<Effect>& effects) {
        for (const auto& effect : effects)
            for (const auto& [name, param] : effect.params)
                if (auto r = check_param(param); !r) return r;
        return Check{};
    });
}

// Adds the text of the value and of each keyframe, counting other kinds as zero: a value of 10
// bytes with two keys of 5 bytes gives 20.
std::size_t param_text_bytes(const Param& p) {
    auto bytes = [](const Value& v) {
        const auto* text = std::get_if<std::string>(&v);
        return text ? text->size() : 0;
    };
    std::size_t total = bytes(p.value);
    for (const auto& k : p.keys) total += bytes(k.value);
    return total;
}

Check check_effect_sizes(const std::vector<Effect>& effects) {
    if (effects.size() > max_clip_effects) return limit("too many effects on a clip");
    for (const auto& effect : effects) {
        if (effect.kind.size() > max_effect_kind_bytes || effect.params.size() > max_effect_params)
            return limit("an effect has too many settings");
        // The byte limit holds for each setting separately, not for the effect's settings
        // together.
        for (const auto& [name, param] : effect.params)
            if (param_text_bytes(param) > max_param_text_bytes)
                return limit("an effect setting is too long");
    }
    return {};
}

// The size of the object written as compact JSON, without building one text for all of it.
std::size_t compact_json_bytes(const JsonObject& o) {
    // Counts the two braces and the commas between entries, so three entries start at 4. The test
    // for an empty object keeps the unsigned size() - 1 from wrapping. For {"a":1} this gives 2,
    // and the entry adds 5, making 7.
    std::size_t total = 2 + (o.empty() ? 0 : o.size() - 1);
    std::string piece;
    for (const auto& e : o) {
        piece.clear();
        base::append_json_string(piece, e.key);
        piece += ':';
        base::append_json(piece, e.value);
        total += piece.size();
    }
    return total;
}

Check check_title(const JsonObject& fields) {
    // The text is limited in characters and the whole object in bytes of JSON, keys and escapes
    // included, so a title can pass the first and fail the second. A text that is absent or not a
    // string skips the first test.
    if (const JsonValue* text = fields.find("text"))
        if (const auto* s = text->as_string(); s && char_count(*s) > max_title_text_chars)
            return limit("a title is too long");
    if (compact_json_bytes(fields) > max_title_json_bytes)
        return limit("a title has too many settings");
    return {};
}

std::size_t stored_word_count(const Sequence& s) {
    // Each lookup turns into null when the one before it found nothing or another kind of value,
    // so an absent or mistyped transcript counts as zero words.
    const JsonValue* stored = s.extras.find("transcript");
    const JsonObject* o = stored ? stored->as_object() : nullptr;
    const JsonValue* words = o ? o->find("words") : nullptr;
    const auto* array = words ? words->as_array() : nullptr;
    return array ? array->size() : 0;
}

}  // namespace

std::unexpected<DocumentError> limit(std::string text) {
    return std::unexpected(DocumentError::limit(std::move(text)));
}

std::unexpected<DocumentError> damaged_sequence_id() {
    return damaged("two sequences share an id");
}

bool Refs::has_media(uint64_t id) const {
    // The set is built on the first question and kept, so a check that meets no media clip need
    // not build it. Later changes to the list are not seen, and the list must outlive this object.
    // As a const call may fill the set, threads must not share one Refs without a lock.
    if (!media_) {
        media_.emplace();
        media_->reserve(media_list_->size());
        for (const auto& item : *media_list_) media_->insert(item->id);
    }
    return media_->contains(id);
}

Check check_list_sizes(const Project& project) {
    // The change check calls this before it walks either list, which bounds the loops that follow.
    if (project.timeline.media->size() > max_media ||
        project.timeline.sequences->size() > max_sequences)
        return limit("too many media items or sequences");
    return {};
}

Check check_media_item(const MediaItem& item) {
    if (item.name.size() > max_media_name_bytes) return limit("a media name is too long");
    // A side or a duration of zero passes; a side over 16384 or a negative duration does not.
    if (item.width > max_media_side || item.height > max_media_side || item.duration < base::Time())
        return damaged_media("media " + std::to_string(item.id) + " has impossible properties");
    return {};
}

Check check_sequence_form(const Sequence& s) {
    // Video and audio tracks share one limit: 200 of one and 57 of the other make 257 and fail.
    if (s.video_tracks->size() + s.audio_tracks->size() > max_tracks)
        return limit("too many tracks");
    // The frame size is judged by the media layer with its default limits, and from_media carries
    // its answer over so that a limit stays a limit.
    if (auto r = base::MediaLimits{}.check_frame_size(s.video.width, s.video.height); !r)
        return from_media(r.error());
    if (s.audio.sample_rate < 1 || s.audio.sample_rate > 768000 || s.audio.channels < 1 ||
        s.audio.channels > 32)
        return damaged_media("the sequence audio format is impossible");
    if (s.captions->size() > max_captions || s.markers->size() > max_markers)
        return limit("too many captions or markers");
    return {};
}

Check check_track_levels(const Track& track) {
    if (!std::isfinite(track.volume_db) || !std::isfinite(track.pan))
        return damaged_media("a track level is not a number");
    return {};
}

Check check_transitions(const Track& track) {
    for (const auto& t : *track.transitions)
        if (t->duration < base::Time()) return damaged_media("a transition has a negative length");
    return {};
}

Check check_no_overlap(ClipRef c, ClipRef previous) {
    // Clips may touch: after a clip ending at 10, a start at 10 passes and a start at 9 fails.
    // Comparing direct neighbours is enough to order a whole track, because check_clip also
    // demands that each clip has a length above zero.
    if (c.start() < previous.end())
        return damaged_media(clip_text(*c, "overlaps the clip before it"));
    return {};
}

Check check_clip(ClipRef ref, const std::optional<ClipRef>& previous, const Refs& refs,
                 GoodParts& good) {
    const ClipBody& c = *ref;
    if (!(base::Time() < c.duration) || c.source_in < base::Time())
        return damaged_media(clip_text(c, "has no length"));
    if (previous)
        if (auto r = check_no_overlap(ref, *previous); !r) return r;
    // The condition is written as a negation so that a NaN ratio fails too. A ratio of 0 fails and
    // 1000 passes.
    if (!(c.speed.ratio > 0 && c.speed.ratio <= max_speed))
        return damaged_media(clip_text(c, "has an impossible speed"));
    // References are resolved before the settings are looked at, so a clip with a missing source
    // reports that first.
    if (const auto* m = std::get_if<MediaSource>(&c.source); m && !refs.has_media(m->media))
        return damaged_media(clip_text(c, "uses media that is not in the project"));
    if (const auto* s = std::get_if<SequenceSource>(&c.source);
        s && !refs.has_sequence(s->sequence))
        return damaged_media(clip_text(c, "uses a sequence that is not in the project"));
    if (const auto* colour = std::get_if<ColorSource>(&c.source);
        colour && !finite_rgba(colour->color))
        return damaged_media(clip_text(c, "has a colour that is not a number"));
    return check_clip_params(c, good);
}

Check check_clip_contents(const ClipBody& c, GoodParts& good) {
    if (c.effects->size() > max_clip_effects) return limit("too many effects on a clip");
    if (char_count(c.name) > max_name_chars) return limit("a clip name is too long");
    if (auto r = check_once(*c.effects, good.effect_sizes, check_effect_sizes); !r) return r;
    // Titles have no entry in GoodParts and are measured for each title clip.
    if (const auto* title = std::get_if<TitleSource>(&c.source)) return check_title(title->fields);
    return {};
}

Check check_sequence_texts(const Sequence& s) {
    if (char_count(s.name) > max_name_chars) return limit("a sequence name is too long");
    if (stored_word_count(s) > max_transcript_words) return limit("the transcript is too long");
    return {};
}

Check check_captions(const Sequence& s) {
    // A caption of zero length passes, and the captions are not compared with each other, so their
    // order and overlaps are not judged here.
    for (const auto& c : *s.captions)
        if (c->end < c->start) return damaged("a caption ends before it starts");
    return {};
}

Check check_nesting(const Project& project, const Refs& refs) {
    // Reads refs.sequences, so the caller must have entered all sequences first.
    if (auto r = check_sequence_nesting(*project.timeline.sequences, refs.sequences); !r)
        return from_media(r.error());
    return {};
}

Check check_project_fields(const Project& project, const Refs& refs) {
    // An empty list is tested first, since otherwise it would be reported as a missing sequence in
    // view.
    if (project.timeline.sequences->empty()) return damaged("no sequence");
    if (!refs.has_sequence(project.active)) return damaged("the sequence in view is missing");
    if (project.bins.size() > max_bins) return limit("too many bins");
    for (const auto& bin : project.bins)
        if (char_count(bin.name) > max_name_chars) return limit("a bin name is too long");
    // An edit that took ids past the end of the range would save a project that cannot open.
    if (project.timeline.next_id > max_document_id) return damaged("ids near the end of the range");
    return {};
}

}  // namespace document::check_rules
