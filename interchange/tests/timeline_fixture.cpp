/*
 * Builds the projects that the timeline tests write and read, and flattens a project's active
 * sequence into plain facts that can be compared. The builders assemble a sequence as a local
 * value, draw ids from the project's counter while doing so, and share the sequence into the
 * project as the last step, after making it active. Lists and their elements are shared, so each
 * change goes through make_mut. clip_facts works the other way: it looks up the active sequence
 * and turns times back into frames.
 */
#include "timeline_fixture.hpp"

#include "base/timecode.hpp"
#include "document/edit/edit_error.hpp"
#include "document/media_item.hpp"

namespace interchange::test {

using base::Time;
using document::Clip;
using document::Shared;
using document::TrackKind;

namespace {

// Media, tracks, clips, links, transitions, markers and sequences draw from this one counter, so
// an id is not reused across kinds.
std::uint64_t fresh(document::Project& p) {
    return document::edit::fresh_id(p.timeline.next_id);
}

std::uint64_t add_media(document::Project& p, std::string name, std::string path,
                        document::MediaKind kind) {
    document::MediaItem item;
    item.id = fresh(p);
    item.name = std::move(name);
    item.path = std::move(path);
    item.kind = kind;
    // Video items get two channels as well, which lets an audio clip refer to them, as the linked
    // interview clip does.
    item.audio_channels = 2;
    document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
    return p.timeline.media->back()->id;
}

// Returns the track at a zero-based index and first creates what is missing up to it: index 2 on
// an empty list makes V1, V2 and V3. The sequence is not in the project yet, so the project is
// passed along for the ids.
document::Track& track(document::Sequence& s, TrackKind kind, std::size_t index,
                       document::Project& p) {
    auto& list = document::make_mut(kind == TrackKind::Video ? s.video_tracks : s.audio_tracks);
    while (list.size() <= index)
        list.push_back(document::share(document::Track::create(
            fresh(p), kind,
            (kind == TrackKind::Video ? "V" : "A") + std::to_string(list.size() + 1))));
    return document::make_mut(list[index]);
}

// A clip that the track refuses ends the test with an exception, so no fixture goes on with a clip
// missing.
void add_clip(document::Track& t, Clip clip) {
    auto placed = t.insert_clip(std::move(clip));
    if (!placed) throw std::runtime_error(placed.error().text());
}

// Appends without any check of the place, unlike add_clip; the caller picks a time that suits the
// clips.
void add_transition(document::Track& t, std::uint64_t id, document::TransitionType type, Time at,
                    Time duration) {
    document::Transition transition;
    transition.id = id;
    transition.kind.type = type;
    transition.at = at;
    transition.duration = duration;
    document::make_mut(t.transitions).push_back(document::share(std::move(transition)));
}

void add_marker(document::Sequence& s, std::uint64_t id, Time at, std::string name,
                std::string note) {
    document::Marker marker;
    marker.id = id;
    marker.time = at;
    marker.name = std::move(name);
    marker.note = std::move(note);
    document::make_mut(s.markers).push_back(document::share(std::move(marker)));
}

}  // namespace

document::Project fixture_project() {
    document::Project p;
    document::VideoFormat video;
    video.width = 1920;
    video.height = 1080;
    video.rate = {30000, 1001};
    video.drop_frame = true;
    const Frames f{video.rate};
    const auto interview =
        add_media(p, "Interview A", "/media/interview_a.mov", document::MediaKind::Video);
    const auto broll = add_media(p, "B roll", "/media/b roll.mov", document::MediaKind::Video);
    const auto music = add_media(p, "Music", "/media/music.wav", document::MediaKind::Audio);
    document::Sequence s = document::Sequence::create(fresh(p), "Fixture & <Cut>", video);
    // An hour of drop frame timecode holds 107892 frames at this rate, so frame 108000 reads
    // 01:00:03;18. A start other than 0 shows whether a format keeps it.
    s.start_frame = 108000;
    s.audio.sample_rate = 44100;

    document::Track& v1 = track(s, TrackKind::Video, 0, p);
    const std::uint64_t link = fresh(p);
    Clip first = Clip::create(fresh(p), document::MediaSource{interview}, f(0), f(100));
    first.name = "Interview A";
    first.source_in = f(30);
    first.link = link;
    // Copied after the name, source start and link are set, so both clips share them; the id alone
    // has to differ.
    Clip audio = first;
    audio.id = fresh(p);
    add_clip(v1, first);
    Clip second = Clip::create(fresh(p), document::MediaSource{broll}, f(100), f(100));
    second.name = "B roll";
    second.source_in = f(12);
    add_clip(v1, second);
    // Frame 100 is the cut where the first clip ends and the second begins.
    add_transition(v1, fresh(p), document::TransitionType::CrossDissolve, f(100), f(10));
    Clip reversed = Clip::create(fresh(p), document::MediaSource{broll}, f(200), f(60));
    reversed.name = "Fast back";
    reversed.source_in = f(300);
    // At twice the speed the 60 frames on the track run through 120 frames of media.
    reversed.speed.ratio = 2;
    reversed.speed.reverse = true;
    add_clip(v1, reversed);
    // No media item has this id, so looking it up finds nothing and clip_facts reports an empty
    // path.
    Clip gone = Clip::create(fresh(p), document::MediaSource{999999}, f(260), f(40));
    gone.name = "Lost shot";
    add_clip(v1, gone);
    add_transition(v1, fresh(p), document::TransitionType::DipToBlack, f(260), f(8));

    document::Track& v2 = track(s, TrackKind::Video, 1, p);
    base::JsonObject title;
    title.insert("text", base::JsonValue(std::string("Hello")));
    Clip heading = Clip::create(fresh(p), document::TitleSource{title}, f(50), f(70));
    heading.name = "Heading";
    add_clip(v2, heading);
    Clip off = Clip::create(fresh(p), document::MediaSource{broll}, f(150), f(30));
    off.name = "Switched off";
    off.enabled = false;
    add_clip(v2, off);

    add_clip(track(s, TrackKind::Audio, 0, p), audio);
    // As long as V1, whose clips add up to 100 + 100 + 60 + 40 = 300 frames.
    Clip tune = Clip::create(fresh(p), document::MediaSource{music}, f(0), f(300));
    tune.name = "Music";
    add_clip(track(s, TrackKind::Audio, 1, p), tune);

    add_marker(s, fresh(p), f(30), "Intro", "first note");
    add_marker(s, fresh(p), f(150), "Middle", "second note");
    // The id has to be read before the sequence is moved away on the next line.
    p.active = s.id;
    document::make_mut(p.timeline.sequences).push_back(document::share(std::move(s)));
    return p;
}

document::Project one_item_project(std::string name, document::FrameRate rate,
                                   std::filesystem::path path, Time duration,
                                   std::uint32_t audio_channels) {
    document::VideoFormat video;
    video.width = 640;
    video.height = 360;
    video.rate = rate;
    document::Project p = document::Project::with_sequence(std::move(name), video);
    document::MediaItem item;
    // A fixed id, not one from the counter, so that tests can refer to the item by number.
    item.id = 100;
    item.name = "a";
    item.path = std::move(path);
    item.duration = duration;
    item.audio_channels = audio_channels;
    document::make_mut(p.timeline.media).push_back(document::share(item));
    return p;
}

document::Project random_project(std::uint32_t seed) {
    return random_project(seed, 0);
}

// With clips at 0 each track draws its own number of clips; otherwise the count is split between
// video and audio. Every choice comes from one generator in sequence, so an added or removed draw
// changes all that follows for the same seed. The distribution's results may also differ between
// standard libraries.
document::Project random_project(std::uint32_t seed, std::size_t clips) {
    std::mt19937 rng(seed);
    // Both ends are included.
    const auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
    };
    struct Rate {
        document::FrameRate rate;
        bool drop;
    };
    static const Rate rates[] = {{{24, 1}, false},       {{25, 1}, false},
                                 {{30, 1}, false},       {{50, 1}, false},
                                 {{24000, 1001}, false}, {{30000, 1001}, true},
                                 {{30000, 1001}, false}, {{60000, 1001}, true}};
    const Rate rate = rates[pick(0, std::size(rates) - 1)];
    document::Project p;
    document::VideoFormat video;
    video.width = 1280;
    video.height = 720;
    video.rate = rate.rate;
    video.drop_frame = rate.drop;
    const Frames f{video.rate};
    std::vector<std::uint64_t> media;
    for (std::int64_t i = pick(1, 6); i > 0; --i)
        media.push_back(add_media(p, "Shot " + std::to_string(i),
                                  "/media/shot " + std::to_string(i) + ".mov",
                                  document::MediaKind::Video));
    document::Sequence s =
        document::Sequence::create(fresh(p), "Random " + std::to_string(seed), video);
    s.start_frame = pick(0, 2) == 0 ? 0 : pick(0, 200000);
    // Links of clips of the first video track, for clips of the first audio track to join.
    std::vector<std::uint64_t> links;
    for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        const std::int64_t tracks = kind == TrackKind::Video ? pick(1, 3)
                                    : clips > 0              ? pick(1, 5)
                                                             : pick(0, 5);
        // Half the clips go to each kind and the division drops the rest: 200000 clips on 3 video
        // tracks give 33333 each, and 8 clips on 5 audio tracks give none. Without a count there
        // may be 0 audio tracks, hence the guard against dividing by zero.
        const std::int64_t per_track = tracks > 0 ? std::int64_t(clips) / 2 / tracks : 0;
        for (std::int64_t t = 0; t < tracks; ++t) {
            document::Track& lane = track(s, kind, std::size_t(t), p);
            std::int64_t at = pick(0, 1) ? 0 : pick(0, 500);
            for (std::int64_t c = clips > 0 ? per_track : pick(0, 8); c > 0; --c) {
                const std::int64_t length = clips > 0 ? pick(1, 40) : pick(1, 400);
                Clip clip =
                    Clip::create(fresh(p), document::MediaSource{media[pick(0, media.size() - 1)]},
                                 f(at), f(length));
                clip.name = "clip " + std::to_string(clip.id);
                clip.source_in = f(pick(0, 5000));
                if (pick(0, 4) == 0) clip.speed.ratio = pick(0, 1) ? 2.0 : 0.5;
                if (pick(0, 6) == 0) clip.speed.reverse = true;
                // Nothing is placed at time 0, where no clip can come before. After a gap a
                // dissolve may still be added at the clip's start.
                if (kind == TrackKind::Video && at > 0 && pick(0, 3) == 0)
                    add_transition(lane, fresh(p), document::TransitionType::CrossDissolve, f(at),
                                   f(pick(1, 20)));
                // The video pass runs first and fills the links that the audio pass draws from.
                // Several audio clips may join the same link. The check for an empty list keeps
                // size() - 1 from wrapping around.
                if (clips > 0 && t == 0 && pick(0, 1)) {
                    if (kind == TrackKind::Video)
                        clip.link = links.emplace_back(fresh(p));
                    else if (!links.empty())
                        clip.link = links[std::size_t(pick(0, links.size() - 1))];
                }
                add_clip(lane, std::move(clip));
                // The next clip starts at or after the end of this one, so clips never overlap: a
                // clip at 10 of length 20 with a gap of 5 puts the next at 35.
                at += length + (pick(0, 1) ? 0 : pick(1, clips > 0 ? 10 : 300));
            }
        }
    }
    // Times are drawn independently, so markers may be out of order or lie past the last clip.
    for (std::int64_t m = pick(0, 4); m > 0; --m)
        add_marker(s, fresh(p), f(pick(0, 3000)), "Marker " + std::to_string(m), "");
    p.active = s.id;
    document::make_mut(p.timeline.sequences).push_back(document::share(std::move(s)));
    return p;
}

std::vector<ClipFact> clip_facts(const document::Project& project, FactFilter filter) {
    const document::Sequence& s = active_sequence(project);
    const auto rate = s.video.rate;
    const auto frames = [&](Time t) { return base::time_to_frames(rate.num, rate.den, t, true); };
    std::vector<ClipFact> facts;
    for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        const auto& tracks = *(kind == TrackKind::Video ? s.video_tracks : s.audio_tracks);
        const std::size_t limit =
            kind == TrackKind::Video ? filter.video_tracks : filter.audio_tracks;
        for (std::size_t t = 0; t < std::min(tracks.size(), limit); ++t)
            for (const document::ClipRef clip : tracks[t]->clips) {
                if (filter.enabled_only && !clip->enabled) continue;
                std::string path;
                // media_only goes by the kind of source, not by whether the item exists: a clip
                // whose item is gone stays in the list with an empty path, while a title is
                // skipped.
                if (const auto* m = std::get_if<document::MediaSource>(&clip->source)) {
                    if (const auto* item = media_item(project, m->media))
                        path = item->path.string();
                } else if (filter.media_only) {
                    continue;
                }
                // The start includes the sequence's start frame, so a clip at frame 100 of the
                // fixture reports 108100. Sequences with different start frames can thus be
                // compared by timecode position.
                facts.push_back({kind, t, frames(clip.start()) + s.start_frame,
                                 frames(clip->duration), frames(clip->source_in), path,
                                 clip->speed.ratio, clip->speed.reverse});
            }
    }
    return facts;
}

}  // namespace interchange::test
