#include "audio/mixdown/collect_sequence_sound.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "audio/session/session_check.hpp"
#include "document/audio_effect_chain.hpp"

namespace audio {

namespace {

using base::Time;

constexpr double max_duck_db = 40;

// round(t x rate), halves away from zero, negative times as 0.
std::uint64_t frames_at(Time t, std::uint32_t rate) {
    if (t.num <= 0) return 0;
    return std::uint64_t(base::time_to_frames(rate, 1, t, true));
}

double clamp_speed(double ratio) {
    return std::isnan(ratio) ? 1.0 : std::clamp(ratio, 0.05, 20.0);
}

struct Collector {
    const document::Project& project;
    std::uint32_t rate;
    CollectedSound& out;
    std::unordered_map<std::uint64_t, const document::MediaItem*> media;
    std::unordered_map<std::uint64_t, const document::Sequence*> sequences;
    std::vector<std::uint64_t> entries;  // media entry ids, first use first
    std::uint64_t counter = 1;
    std::uint64_t next_prerender = prerender_id_base;

    Collector(const document::Project& p, std::uint32_t r, CollectedSound& o)
        : project(p), rate(r), out(o) {}

    std::uint64_t fresh_id() { return ++counter; }

    // Counts up from the base, passing over the project's media ids.
    std::uint64_t fresh_prerender_id() {
        while (media.contains(next_prerender)) ++next_prerender;
        return next_prerender++;
    }

    void add_entry(std::uint64_t id) {
        if (std::find(entries.begin(), entries.end(), id) == entries.end()) entries.push_back(id);
    }

    void add_source(std::uint64_t id) {
        if (std::find(out.sources.begin(), out.sources.end(), id) == out.sources.end())
            out.sources.push_back(id);
    }

    void collect_track(const document::Track& track, Time offset,
                       std::optional<std::pair<Time, Time>> window, std::vector<SessionClip>& clips,
                       std::uint8_t depth);
    void collect_media_clip(const document::ClipRef& ref, const document::MediaItem& item,
                            Time visible_start, Time visible_end, Time output_start,
                            std::vector<SessionClip>& clips);
};

void Collector::collect_media_clip(const document::ClipRef& ref, const document::MediaItem& item,
                                   Time visible_start, Time visible_end, Time output_start,
                                   std::vector<SessionClip>& clips) {
    document::Clip clip = ref.clip();
    if (visible_start > clip.start)
        clip.source_in =
            clip.source_in +
            document::microsecond_time((visible_start - clip.start).seconds() * clip.speed.ratio);
    clip.duration = visible_end - visible_start;
    clip.start = output_start;

    const document::ClipAudio& sound = *clip.audio;
    const double rc = clamp_speed(clip.speed.ratio);
    const double stretch = 1 / rc;
    const float pitch = clip.speed.keep_pitch ? 0.0f : float(12 * std::log2(rc));
    const bool prerendered = clip.speed.reverse || !sound.volume_db.keys.empty() ||
                             !sound.pan.keys.empty() || sound.pan.number_at(Time{}) != 0 ||
                             !clip_stretch_in_range(stretch, pitch);

    SessionClip s;
    if (prerendered) {
        const std::uint64_t id = fresh_prerender_id();
        out.prerender.push_back({.id = id, .clip = clip, .media = item.id});
        s.media = id;
        s.source_offset = 0;
    } else {
        add_source(item.id);
        s.media = item.id;
        s.source_offset = frames_at(clip.source_in, rate);
    }
    add_entry(s.media);
    s.id = fresh_id();
    s.name = clip.name;
    s.start = frames_at(clip.start, rate);
    s.length = std::max<std::uint64_t>(frames_at(clip.duration, rate), 1);
    s.fade_in = {frames_at(sound.fade_in, rate), FadeCurve::Sine};
    s.fade_out = {frames_at(sound.fade_out, rate), FadeCurve::Sine};
    s.stretch = prerendered ? 1 : stretch;
    s.pitch = prerendered ? 0 : pitch;
    s.gain_db = prerendered
                    ? 0
                    : float(std::clamp(sound.volume_db.number_at(Time{}),
                                       document::clip_volume_min_db, document::clip_volume_max_db));
    s.muted = sound.mute;
    clips.push_back(std::move(s));
}

void Collector::collect_track(const document::Track& track, Time offset,
                              std::optional<std::pair<Time, Time>> window,
                              std::vector<SessionClip>& clips, std::uint8_t depth) {
    const std::size_t first_appended = clips.size();
    const Time window_start = window ? window->first : Time{};
    for (const document::ClipRef ref : track.clips) {
        if (!ref->enabled) continue;
        Time visible_start = ref.start();
        Time visible_end = ref.end();
        if (window) {
            visible_start = std::max(visible_start, window->first);
            visible_end = std::min(visible_end, window->second);
            if (!(visible_start < visible_end)) continue;
        }
        const Time output_start = offset + (visible_start - window_start);
        if (const auto* nested = std::get_if<document::SequenceSource>(&ref->source)) {
            if (depth >= max_nesting_depth) continue;
            const auto found = sequences.find(nested->sequence);
            if (found == sequences.end()) continue;
            const Time inner_start = ref->source_in + (visible_start - ref.start());
            const std::pair inner{inner_start, inner_start + (visible_end - visible_start)};
            for (const auto& inner_track : *found->second->audio_tracks)
                if (!inner_track->muted)
                    collect_track(*inner_track, output_start, inner, clips, depth + 1);
        } else if (const auto* source = std::get_if<document::MediaSource>(&ref->source)) {
            const auto item = media.find(source->media);
            if (item == media.end() || item->second->kind == document::MediaKind::Image) continue;
            collect_media_clip(ref, *item->second, visible_start, visible_end, output_start, clips);
        }
    }

    // Transitions overlap only the clips of this track and of what it nests.
    for (const auto& transition : *track.transitions) {
        const auto type = transition->kind.type;
        if (type != document::TransitionType::CrossDissolve &&
            type != document::TransitionType::CrossFade)
            continue;
        const std::uint64_t e = frames_at(offset + (transition->at - window_start), rate);
        const std::uint64_t half = frames_at(transition->duration, rate) / 2;
        if (half == 0) continue;
        for (std::size_t i = first_appended; i < clips.size(); ++i) {
            SessionClip& c = clips[i];
            if (c.start + c.length == e) {
                c.length += half;
                c.fade_out = {2 * half, FadeCurve::Sine};
            } else if (c.start == e) {
                if (c.source_offset >= half) {
                    c.start -= half;
                    c.source_offset -= half;
                    c.length += half;
                    c.fade_in = {2 * half, FadeCurve::Sine};
                } else {
                    c.fade_in = {half, FadeCurve::Sine};
                }
            }
        }
    }
}

SessionTrack session_track(const document::Track& track, std::uint64_t id) {
    SessionTrack t;
    t.id = id;
    t.name = track.name;
    t.channels = 2;
    t.levels.volume_db = float(std::clamp(track.volume_db, -60.0, 12.0));
    t.levels.pan = float(std::clamp(track.pan, -1.0, 1.0));
    t.muted = track.muted;
    t.solo = track.solo;
    t.role = session_role(track.role);
    t.ducking = track_duck_db(track);
    for (document::AudioEffect& effect : document::read_audio_effect_chain(track.extras))
        t.effects.push_back({.settings = std::move(effect), .automation = {}, .enabled = true});
    return t;
}

}  // namespace

std::optional<float> track_duck_db(const document::Track& track) {
    const base::JsonValue* value = track.extras.find("duck_db");
    if (!value || !value->is_number()) return std::nullopt;
    const std::optional<double> d = value->as_double();
    if (!d || !std::isfinite(*d) || *d <= 0) return std::nullopt;
    return float(std::min(*d, max_duck_db));
}

CollectedSound collect_sequence_sound(const document::Project& project,
                                      const document::TrackList& audio_tracks,
                                      std::uint32_t sample_rate) {
    CollectedSound out;
    out.session = AudioSession::make(sample_rate);
    Collector collector(project, sample_rate, out);
    for (const auto& item : *project.timeline.media) collector.media.emplace(item->id, item.get());
    for (const auto& sequence : *project.timeline.sequences)
        collector.sequences.emplace(sequence->id, sequence.get());

    for (const auto& track : *audio_tracks) {
        SessionTrack t = session_track(*track, collector.fresh_id());
        std::vector<SessionClip> clips;
        collector.collect_track(*track, Time{}, std::nullopt, clips, 0);
        out.session.add_track(std::move(t));
        for (SessionClip& clip : clips)
            out.session.add_clip(out.session.tracks->size() - 1, std::move(clip));
        out.track_ids.push_back(track->id);
    }
    for (const std::uint64_t id : collector.entries)
        out.session.add_media({.id = id, .path = {}, .sample_rate = sample_rate, .channels = 2});
    out.session.next_id = collector.counter + 1;
    return out;
}

}  // namespace audio
