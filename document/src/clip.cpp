/*
 * Builds clips, compares their bodies and maps a moment inside a clip to a moment in its source.
 * The default transform, audio and effect list are single shared records made on first use, so
 * clips with plain settings can point at the same storage.
 */
#include "document/clip.hpp"

#include <functional>

namespace document {

using base::Time;

Time microsecond_time(double seconds) {
    return base::time_from_seconds(1000000, seconds);
}

const Shared<Transform>& default_transform() {
    static const Shared<Transform> shared = share(Transform{});
    return shared;
}

const Shared<ClipAudio>& default_clip_audio() {
    static const Shared<ClipAudio> shared = share(ClipAudio{});
    return shared;
}

const EffectList& no_effects() {
    static const EffectList shared = share(std::vector<Effect>{});
    return shared;
}

Clip Clip::create(uint64_t id, ClipSource source, Time start, Time duration) {
    Clip clip;
    clip.id = id;
    clip.source = std::move(source);
    clip.start = start;
    clip.duration = duration;
    return clip;
}

Time ClipBody::scaled_duration() const {
    return microsecond_time(duration.seconds() * speed.ratio);
}

Time ClipBody::source_time_into(Time into) const {
    Time offset = duration < into ? duration : into;
    if (offset < Time{}) offset = Time{};
    // A remap replaces source_in, speed and reverse altogether: its value is the source time in
    // seconds, and a value neither double nor bool gives zero.
    if (time_remap) {
        const Value v = time_remap->value_at(offset);
        double seconds = 0;
        if (const auto* d = std::get_if<double>(&v))
            seconds = *d;
        else if (const auto* b = std::get_if<bool>(&v))
            seconds = *b ? 1.0 : 0.0;
        return microsecond_time(seconds);
    }
    const Time scaled =
        speed.ratio == 1.0 ? offset : microsecond_time(offset.seconds() * speed.ratio);
    if (!speed.reverse) return source_in + scaled;
    const Time source_span = microsecond_time(duration.seconds() * speed.ratio);
    // Reverse counts back from the end of the span. With source_in 10 s, duration 4 s and ratio 2,
    // one second in gives 10 + 8 - 2 = 16 s.
    return (source_in + source_span) - scaled;
}

// The start is not compared here, so ClipList::eq checks it separately.
bool ClipBody::eq(const ClipBody& o) const {
    return id == o.id && name == o.name && source == o.source && duration == o.duration &&
           source_in == o.source_in && speed == o.speed && conform == o.conform &&
           enabled == o.enabled && link == o.link &&
           shared_eq(transform, o.transform, std::equal_to<>{}) && blend == o.blend &&
           shared_eq(audio, o.audio, std::equal_to<>{}) &&
           shared_eq(effects, o.effects, std::equal_to<>{}) && time_remap == o.time_remap &&
           base::json_object_eq(extras, o.extras);
}

}  // namespace document
