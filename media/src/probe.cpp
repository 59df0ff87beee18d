/*
 * Finds out what a media file contains and delivers the answer through a one-message channel.
 * run_probe asks FFmpeg first; for MP4 and QuickTime it also reads the movie boxes, which fill
 * gaps in that answer or, if FFmpeg failed, replace it. Either answer then has to pass the same
 * limits. The channel's state is guarded by its mutex, and a receiver sleeps until an answer
 * arrives, the sender closes or the deadline passes.
 */
#include "probe.hpp"

#include <algorithm>
#include <limits>

#include "base/utf8.hpp"
#include "ffmpeg/platform_probe.hpp"

namespace media {
namespace {

using base::MediaError;

// The track with the given id wins. Without an id, or if none matches, the first video track is
// used; null means there is no video track.
const BoxTrack* first_video_box_track(const MovieBoxes& boxes, std::optional<std::uint32_t> id) {
    const BoxTrack* first = nullptr;
    for (const BoxTrack& t : boxes.tracks) {
        if (t.handler != fourcc("vide")) continue;
        if (!id || t.track_id == *id) return &t;
        if (first == nullptr) first = &t;
    }
    return first;
}

// What the platform reported stays, and the boxes fill only fields still at their unknown or
// default value. The cadence is the exception: a known one from the sample table replaces the
// platform's.
void merge_video_track(VideoTrackInfo& v, const BoxTrack& t) {
    const SampleTableRate rate = frame_rate_from_sample_table(t.media_timescale, t.time_to_sample);
    if (rate.cadence.kind != FrameCadence::Kind::Unknown) v.cadence = rate.cadence;
    if (!v.frame_rate) v.frame_rate = rate.frame_rate;
    if (!v.frame_count && t.sample_count != 0) v.frame_count = t.sample_count;
    if (v.rotation == 0) v.rotation = rotation_from_matrix(t.matrix);
    if (v.pixel_aspect == PixelAspect{} && t.pixel_aspect) v.pixel_aspect = *t.pixel_aspect;
    if (t.colour) {
        if (v.colour.primaries == ColourPrimaries::Unknown)
            v.colour.primaries = t.colour->primaries;
        if (v.colour.transfer == TransferCurve::Unknown) v.colour.transfer = t.colour->transfer;
        if (v.colour.matrix == YCbCrMatrix::Unknown) v.colour.matrix = t.colour->matrix;
        // A flag has no unknown state, so full range holds if either source says so.
        v.colour.full_range = v.colour.full_range || t.colour->full_range;
    }
}

MediaProbe probe_from_boxes(const ProbeJob& job, const MovieBoxes& boxes,
                            const MediaError& platform) {
    MediaProbe probe;
    probe.path = job.path;
    for (const BoxTrack& t : boxes.tracks) {
        if (t.handler == fourcc("vide")) probe.video_tracks.push_back(video_track_from_boxes(t));
        if (t.handler == fourcc("soun")) probe.audio_tracks.push_back(audio_track_from_boxes(t));
    }
    if (boxes.timescale != 0) {
        const std::uint64_t max = std::numeric_limits<std::int64_t>::max();
        // The box duration is unsigned 64-bit; capping it at the signed maximum keeps a huge value
        // from turning negative.
        probe.duration = base::Time::normalize(std::min(boxes.duration, max), boxes.timescale);
    }
    probe.start_timecode = boxes.start_timecode;
    // The platform's error survives only in this text, as the probe now counts as a success.
    probe.reader = "box reader (the system could not open it: " + platform.text() + ")";
    // Adds what is taken from the sample tables, such as key frame times, through the same path as
    // for a platform answer.
    merge_box_facts(probe, boxes);
    return probe;
}

// The limits every answer must keep, in order.
std::expected<void, MediaError> check_answer(const MediaProbe& p, const base::MediaLimits& limits) {
    if (p.video_tracks.size() + p.audio_tracks.size() > limits.max_streams)
        return std::unexpected(MediaError::limit("too many streams"));
    if (p.duration.seconds() > limits.max_duration_seconds)
        return std::unexpected(MediaError::limit("the media is longer than allowed"));
    for (const VideoTrackInfo& v : p.video_tracks) {
        if (auto size = limits.check_frame_size(v.width, v.height); !size)
            return std::unexpected(size.error());
    }
    for (const AudioTrackInfo& a : p.audio_tracks) {
        if (a.channels > limits.max_audio_channels)
            return std::unexpected(
                MediaError::limit(std::to_string(a.channels) + " audio channels"));
    }
    return {};
}

ProbeAnswer run_probe(const ProbeJob& job) {
    // The document keeps paths as UTF-8 and the readers refuse any other: such a file is refused
    // here, before the box reader could stand in for the platform.
    if (!base::is_valid_utf8(job.path))
        return std::unexpected(MediaError::invalid("the file path is not valid Unicode"));
    ProbeAnswer platform = ffmpeg::platform_probe(job.path, job.limits);
    std::optional<MovieBoxes> boxes;
    if (job.container == ContainerKind::Mp4 || job.container == ContainerKind::QuickTime) {
        // the boxes only fill gaps: their failure is not the probe's
        if (auto read = read_movie_boxes(job.path, job.file_size, job.limits))
            boxes = std::move(*read);
    }
    // At most one of the two branches runs, unless the boxes have just stood in for the platform;
    // they are tested in this order so that a replaced answer is not merged twice.
    if (platform && boxes) merge_box_facts(*platform, *boxes);
    if (!platform && boxes) {
        const auto is_track = [](const BoxTrack& t) {
            return t.handler == fourcc("vide") || t.handler == fourcc("soun");
        };
        // Boxes with neither a video nor an audio track cannot stand in; the platform's own error
        // is then returned.
        if (std::any_of(boxes->tracks.begin(), boxes->tracks.end(), is_track))
            platform = probe_from_boxes(job, *boxes, platform.error());
    }
    if (!platform) return platform;
    // Set here for both kinds of answer, from what the job already knows.
    platform->container = job.container;
    platform->file_size = job.file_size;
    if (auto checked = check_answer(*platform, job.limits); !checked)
        return std::unexpected(checked.error());
    return platform;
}

}  // namespace

// Key frame times are taken from the first video track, and only if the platform gave none;
// per-track facts are matched by track id.
void merge_box_facts(MediaProbe& probe, const MovieBoxes& boxes) {
    if (!probe.start_timecode) probe.start_timecode = boxes.start_timecode;
    for (VideoTrackInfo& v : probe.video_tracks) {
        if (const BoxTrack* t = first_video_box_track(boxes, v.track_id)) merge_video_track(v, *t);
    }
    if (probe.keyframe_times.empty()) {
        if (const BoxTrack* t = first_video_box_track(boxes, std::nullopt))
            probe.keyframe_times = keyframe_times(*t);
    }
}

void probe_media_asset(ProbeJob job) {
    // A failed probe is sent as well, as an error inside the answer, so the receiver hears of both
    // outcomes.
    job.sender.send(run_probe(job));
}

void ProbeChannel::send(ProbeAnswer answer) {
    const std::lock_guard lock(mutex_);
    // There is room for one message: a second send replaces the first.
    message_ = std::move(answer);
    changed_.notify_all();
}

void ProbeChannel::close_sender() {
    const std::lock_guard lock(mutex_);
    sender_closed_ = true;
    // Wakes a receiver that would otherwise sleep on until its deadline, or for ever.
    changed_.notify_all();
}

// An empty result has two meanings, told apart by timed_out: true when the deadline passed, false
// when the sender closed without an answer. With wait_for_ever the deadline is ignored.
std::optional<ProbeAnswer> ProbeChannel::receive(std::chrono::steady_clock::time_point deadline,
                                                 bool wait_for_ever, bool& timed_out) {
    std::unique_lock lock(mutex_);
    // Testing the state under the lock covers wake-ups without cause and a message sent before the
    // wait began. An answer that is present counts even if the sender has closed since.
    const auto ready = [&] { return message_.has_value() || sender_closed_; };
    if (wait_for_ever)
        changed_.wait(lock, ready);
    else if (!changed_.wait_until(lock, deadline, ready)) {
        timed_out = true;
        return std::nullopt;
    }
    timed_out = false;
    return std::move(message_);
}

}  // namespace media
