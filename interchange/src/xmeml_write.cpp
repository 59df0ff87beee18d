/*
 * Turns one sequence of a project into the text of an xmeml version 5 document and hands it back
 * only if it stays within the reader's limits. write_xmeml finds the sequence and drives a writer
 * that is used once: it first gives ids and positions to the clips, then builds the text from top
 * to bottom, track by track. Times go through a frame grid at the sequence's rate, apart from a
 * media file's own duration, which uses that file's rate. What the format cannot hold is left out
 * or simplified, and flags and warnings gathered on the way are returned beside the text.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/timecode.hpp"
#include "frame_grid.hpp"
#include "interchange/file_url.hpp"
#include "interchange/timeline_limits.hpp"
#include "interchange/xmeml.hpp"
#include "xml_text.hpp"

namespace interchange {

using base::Time;
using document::ClipRef;
using document::TrackKind;

namespace {

// The whole number of frames per second that goes with the ntsc flag in rate_block. Over 1001 the
// division by 1000 rounds up, so 24000/1001 gives 24 and 30000/1001 gives 30.
std::uint32_t timebase(document::FrameRate rate) {
    if (rate.den == 1001) return (rate.num + 999) / 1000;
    const double rounded = std::round(rate.fps());
    // The clamp keeps the conversion within what 32 bits hold, and a rate below one frame per
    // second is still written as 1.
    return std::uint32_t(std::clamp(rounded, 1.0, 4294967295.0));
}

// The value goes in as it is. Text that comes from the project, such as names, notes and paths,
// has to pass through escape_xml_text before it gets here, or a stray ampersand would break the
// document.
std::string element(int indent, std::string_view name, std::string_view value) {
    return std::string(std::size_t(indent), ' ') + "<" + std::string(name) + ">" +
           std::string(value) + "</" + std::string(name) + ">\n";
}

std::string line(int indent, std::string_view text) {
    return std::string(std::size_t(indent), ' ') + std::string(text) + "\n";
}

std::string rate_block(int indent, document::FrameRate rate) {
    return line(indent, "<rate>") +
           element(indent + 2, "timebase", std::to_string(timebase(rate))) +
           element(indent + 2, "ntsc", rate.den == 1001 ? "TRUE" : "FALSE") +
           line(indent, "</rate>");
}

const char* flag(bool on) {
    return on ? "TRUE" : "FALSE";
}

// What a link needs to point at a clip from elsewhere in the document. Both track and number count
// from 1, the number restarting in each track and counting only clips with a media source.
struct ClipItem {
    std::string id;
    std::size_t track = 0;
    TrackKind kind = TrackKind::Video;
    std::size_t number = 0;
};

class XmemlWriter {
  public:
    // The sequence is held by reference and the media items by plain pointer, so both must outlive
    // the writer. If two items share an id, try_emplace keeps the first.
    XmemlWriter(const document::MediaList& media, const document::Sequence& sequence)
        : sequence_(sequence), grid_{sequence.video.rate} {
        for (const auto& item : *media) media_.try_emplace(item->id, item.get());
    }

    // The clip items written.
    std::uint64_t clips() const { return clips_; }

    // Can be called only on an rvalue, since it fills the maps and moves the warnings out. The
    // clip count and the frame check are left in place and may be read afterwards.
    TimelineText write() && {
        // Has to come before any track is written: write_clip looks up its own id and those of
        // linked clips, which may lie on later tracks.
        number_clips();
        const auto rate = sequence_.video.rate;
        // Drop-frame display is written only for rates over 1001 whose numerator is a multiple of
        // 30000, such as 30000/1001 and 60000/1001. With 24000/1001 the remainder is 24000, so the
        // result is NDF even when the sequence asks for drop frame.
        const bool drop = sequence_.video.drop_frame && rate.den == 1001 && rate.num % 30000 == 0;
        std::string t =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\">\n";
        // The id can be fixed because a document holds a single sequence.
        t += line(2, "<sequence id=\"sequence-1\">");
        t += element(4, "name", escape_xml_text(sequence_.name));
        t += element(4, "duration",
                     frame_text(grid_.frames(document::Sequence::duration(
                         sequence_.video_tracks, sequence_.audio_tracks))));
        t += rate_block(4, rate);
        t += line(4, "<timecode>") + rate_block(6, rate);
        t += element(6, "string",
                     base::format_timecode(sequence_.start_frame, rate.num, rate.den,
                                           sequence_.video.drop_frame));
        t += element(6, "frame", frame_text(sequence_.start_frame));
        t += element(6, "displayformat", drop ? "DF" : "NDF");
        t += line(4, "</timecode>") + line(4, "<media>") + line(6, "<video>") + line(8, "<format>");
        t += line(10, "<samplecharacteristics>") + rate_block(12, rate);
        t += element(12, "width", std::to_string(sequence_.video.width));
        t += element(12, "height", std::to_string(sequence_.video.height));
        t += element(12, "pixelaspectratio", "square");
        t += line(10, "</samplecharacteristics>") + line(8, "</format>");
        for (const auto& track : *sequence_.video_tracks)
            t += write_track(*track, TrackKind::Video);
        t += line(6, "</video>") + line(6, "<audio>") + element(8, "numOutputChannels", "2");
        for (const auto& track : *sequence_.audio_tracks)
            t += write_track(*track, TrackKind::Audio);
        t += line(6, "</audio>") + line(4, "</media>");
        for (const auto& marker : *sequence_.markers) {
            // A marker's frame counts from the sequence's start, which the reader holds it to.
            const std::int64_t in = grid_.frames(marker->time);
            if (in < 0) {
                warnings_.add("Markers before the start of the sequence were left out.");
                continue;
            }
            // A marker without a positive duration is a point, shown by an out of -1. That literal
            // does not pass through frame_text, so it plays no part in the range check.
            const bool point = marker->duration.num <= 0;
            t += line(4, "<marker>") + element(6, "name", escape_xml_text(marker->name));
            t += element(6, "comment", escape_xml_text(marker->note));
            t += element(6, "in", frame_text(in));
            // The end is converted as one time, not as the in frame plus a converted duration, so
            // it is rounded once at most.
            t += element(
                6, "out", point ? "-1" : frame_text(grid_.frames(marker->time + marker->duration)));
            t += line(4, "</marker>");
        }
        t += line(2, "</sequence>") + "</xmeml>\n";
        // The flags are set while clips are written, so they can be read only after both track
        // loops. They also keep many affected clips down to one warning.
        if (left_out_)
            warnings_.add(
                "Titles, colour clips, nested sequences and adjustment clips were left out.");
        if (animated_)
            warnings_.add("Animated values and speed ramps were written as their first value.");
        if (!sequence_.captions->empty())
            warnings_.add("Captions are not part of this format; export them as SRT.");
        return {std::move(t), std::move(warnings_).take()};
    }

    // Whether every frame number written lies within what the reader takes.
    bool frames_readable() const { return frames_readable_; }

  private:
    // Every frame number in the document goes through here, apart from a point marker's -1. One
    // beyond the limit in either direction is still written, but it clears the flag for good and
    // write_xmeml then refuses the result; the limit itself passes.
    std::string frame_text(std::int64_t frame) {
        if (frame > xmeml_max_frame_number || frame < -xmeml_max_frame_number)
            frames_readable_ = false;
        return std::to_string(frame);
    }

    // Numbers the clips in the order they are written, video tracks before audio. With a title,
    // clip A and clip B on the first video track, A becomes clipitem-1 with number 1 and B
    // clipitem-2 with number 2. The first clip on the next track is then clipitem-3, with number 1
    // again.
    void number_clips() {
        std::size_t counter = 0;
        for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
            const auto& tracks =
                *(kind == TrackKind::Video ? sequence_.video_tracks : sequence_.audio_tracks);
            for (std::size_t t = 0; t < tracks.size(); ++t) {
                std::size_t in_track = 0;
                for (const ClipRef clip : tracks[t]->clips) {
                    // Clips without a media source are the ones write_clip leaves out, so they
                    // must not use up a number.
                    if (!std::holds_alternative<document::MediaSource>(clip->source)) continue;
                    items_.insert_or_assign(
                        clip->id,
                        ClipItem{"clipitem-" + std::to_string(++counter), t + 1, kind, ++in_track});
                }
            }
        }
        // Groups the numbered clips by their link. Only ids already in items_ are taken, which is
        // why write_clip can look up each member with at() without it throwing.
        for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio})
            for (const auto& track :
                 *(kind == TrackKind::Video ? sequence_.video_tracks : sequence_.audio_tracks))
                for (const ClipRef clip : track->clips)
                    if (clip->link && items_.contains(clip->id))
                        links_[*clip->link].push_back(clip->id);
    }

    // A track is written even when none of its clips are, because the track numbers in links count
    // every track of its kind. Dropping an empty one would shift those after it.
    std::string write_track(const document::Track& track, TrackKind kind) {
        std::string t = line(8, "<track>");
        for (const ClipRef clip : track.clips) t += write_clip(clip, kind);
        for (const auto& transition : *track.transitions) t += write_transition(*transition, kind);
        t += element(10, "enabled", flag(!track.muted));
        t += element(10, "locked", flag(track.locked));
        return t + line(8, "</track>");
    }

    // The first clip that uses an item carries the full description, and later ones only an empty
    // element with the same id. Text is built in document order, so the description comes before
    // the references to it.
    std::string write_file(const document::MediaItem& item) {
        if (const auto found = files_.find(item.id); found != files_.end())
            return line(12, "<file id=\"" + found->second + "\"/>");
        // Taken from the map's size before the new entry goes in, so the ids run file-1, file-2
        // and so on.
        const std::string id = "file-" + std::to_string(files_.size() + 1);
        files_.emplace(item.id, id);
        const document::FrameRate rate = item.rate.value_or(sequence_.video.rate);
        std::string url = path_to_file_url(item.path);
        // Seven characters are the length of the file scheme with its colon and two slashes. The
        // replacement adds the host name and keeps the path behind it, so it relies on
        // path_to_file_url putting that prefix first.
        url.replace(0, 7, "file://localhost");
        std::string t = line(12, "<file id=\"" + id + "\">");
        t += element(14, "name", escape_xml_text(item.name));
        t += element(14, "pathurl", escape_xml_text(url));
        t += rate_block(14, rate);
        // Counted at the item's own rate, unlike the duration in the clip item, which uses the
        // sequence's. Ten seconds of a 25 fps item in a 50 fps sequence are 250 frames here and
        // 500 there.
        t += element(14, "duration", frame_text(FrameGrid{rate}.frames_up(item.duration)));
        t += line(14, "<media>");
        if (item.kind != document::MediaKind::Audio)
            t += line(16, "<video>") + line(18, "<samplecharacteristics>") +
                 element(20, "width", std::to_string(std::max(item.width, 1u))) +
                 element(20, "height", std::to_string(std::max(item.height, 1u))) +
                 line(18, "</samplecharacteristics>") + line(16, "</video>");
        // A video without audio channels gets no audio block, while an audio item always gets one,
        // with a count of at least 1 even if the item says 0.
        if (item.kind == document::MediaKind::Audio || item.audio_channels != 0)
            t += line(16, "<audio>") +
                 element(18, "channelcount",
                         std::to_string(std::clamp(item.audio_channels, 1u, 64u))) +
                 line(16, "</audio>");
        return t + line(14, "</media>") + line(12, "</file>");
    }

    // The category serves as the effect type too. The parameters are finished XML, built by
    // parameter(), and go in unchanged.
    static std::string filter(std::string_view name, std::string_view id, std::string_view category,
                              std::string_view media, std::string_view parameters) {
        return line(12, "<filter>") + line(14, "<effect>") + element(16, "name", name) +
               element(16, "effectid", id) + element(16, "effectcategory", category) +
               element(16, "effecttype", category) + element(16, "mediatype", media) +
               std::string(parameters) + line(14, "</effect>") + line(12, "</filter>");
    }

    // The range is finished XML for the minimum and maximum elements, placed between name and
    // value; when it is empty, nothing is written there.
    static std::string parameter(std::string_view id, std::string_view name, std::string_view value,
                                 std::string_view range = {}) {
        return line(16, "<parameter>") + element(18, "parameterid", id) +
               element(18, "name", name) + std::string(range) + element(18, "value", value) +
               line(16, "</parameter>");
    }

    // Returns an empty string for a clip it does not write, which the caller can append without a
    // check. The flags it sets on the way are turned into warnings at the end of write().
    std::string write_clip(const ClipRef& clip, TrackKind kind) {
        const auto* source = std::get_if<document::MediaSource>(&clip->source);
        if (!source) {
            left_out_ = true;
            return {};
        }
        const auto found = media_.find(source->media);
        if (found == media_.end()) return {};
        const document::MediaItem& item = *found->second;
        const ClipItem& numbered = items_.at(clip->id);
        const std::int64_t start = grid_.frames(clip.start());
        // Each item covers at least one frame: if start and end both fall on frame 10, the end is
        // written as 11. The saturating sum keeps a start near the top of the range from
        // overflowing.
        const std::int64_t end = std::max(saturating_add(start, 1), grid_.frames(clip.end()));
        // A source start before zero is written as 0, and the out point is counted from that
        // adjusted value, again at least one frame later.
        const std::int64_t in = std::max<std::int64_t>(0, grid_.frames(clip->source_in));
        const std::int64_t out =
            saturating_add(in, std::max<std::int64_t>(1, grid_.frames(clip->scaled_duration())));
        // Reached only by clips that are really written, as write_xmeml passes this count to the
        // reader's limit check.
        ++clips_;
        std::string t = line(10, "<clipitem id=\"" + numbered.id + "\">");
        t += element(12, "name", escape_xml_text(clip->name.empty() ? item.name : clip->name));
        t += element(12, "enabled", flag(clip->enabled));
        t += element(12, "duration", frame_text(grid_.frames_up(item.duration)));
        t += rate_block(12, sequence_.video.rate);
        t += element(12, "start", frame_text(start)) + element(12, "end", frame_text(end));
        t += element(12, "in", frame_text(in)) + element(12, "out", frame_text(out));
        t += write_file(item);
        if (kind == TrackKind::Audio)
            t += line(12, "<sourcetrack>") + element(14, "mediatype", "audio") +
                 element(14, "trackindex", "1") + line(12, "</sourcetrack>");
        const double r = clip->speed.ratio;
        const bool reverse = clip->speed.reverse;
        const bool remap = clip->time_remap.has_value();
        if (r != 1.0 || reverse || remap) {
            // A percentage whose sign gives the direction: a ratio of 0.5 in reverse gives -50,
            // and plain reverse at ratio 1 gives -100. A remapped clip at ratio 1 running forwards
            // gets 100, and its curve is reported only through the animated warning.
            const double speed = r != 1.0 ? (reverse ? -100 * r : 100 * r) : reverse ? -100 : 100;
            animated_ = animated_ || remap;
            t +=
                filter("Time Remap", "timeremap", "motion", "video",
                       parameter("speed", "speed", std::isfinite(speed) ? xml_number(speed) : "0") +
                           parameter("reverse", "reverse", flag(reverse)));
        }
        if (kind == TrackKind::Audio) {
            const document::Param& volume = clip->audio->volume_db;
            const double v = volume.number_at(Time{});
            // The volume is in decibels and the level a linear factor, so -6 dB becomes
            // 10^(-6/20), about 0.501. A value within a millionth of 0 dB means no change and
            // needs no filter.
            if (std::isfinite(v) && std::abs(v) > 0.000001)
                t += filter(
                    "Audio Levels", "audiolevels", "audiolevels", "audio",
                    parameter("level", "Level", xml_number(std::pow(10.0, v / 20)),
                              element(18, "valuemin", "0") + element(18, "valuemax", "3.98109")));
            // Set whether or not a filter was written, since a volume that starts at 0 dB may
            // still change later.
            animated_ = animated_ || !volume.keys.empty();
        } else {
            const document::Param& opacity = clip->transform->opacity;
            const double v = opacity.number_at(Time{});
            // Opacity is a percentage, so 100 is the value that needs no filter.
            if (std::isfinite(v) && std::abs(v - 100) > 0.000001)
                t += filter(
                    "Opacity", "opacity", "motion", "video",
                    parameter("opacity", "Opacity", xml_number(v),
                              element(18, "valuemin", "0") + element(18, "valuemax", "100")));
            animated_ = animated_ || !opacity.keys.empty();
        }
        // A group with fewer than two numbered clips links nothing and is skipped. Otherwise each
        // clip lists the whole group, itself included: one video clip linked with two audio clips
        // gives three link entries in each of the three items.
        if (clip->link)
            if (const auto group = links_.find(*clip->link);
                group != links_.end() && group->second.size() >= 2)
                for (const std::uint64_t member : group->second) {
                    const ClipItem& m = items_.at(member);
                    t += line(12, "<link>") + element(14, "linkclipref", m.id) +
                         element(14, "mediatype", m.kind == TrackKind::Video ? "video" : "audio") +
                         element(14, "trackindex", std::to_string(m.track)) +
                         element(14, "clipindex", std::to_string(m.number)) + line(12, "</link>");
                }
        return t + line(10, "</clipitem>");
    }

    // Places the transition around its cut p. With p = 100 and d = 25 a centred one runs from 88
    // to 113, as 25 / 2 rounds down to 12; one that starts at the cut runs from 100 to 125, and
    // one that ends there from 75 to 100.
    std::string write_transition(const document::Transition& transition, TrackKind kind) {
        using document::TransitionAlignment;
        using document::TransitionType;
        const std::int64_t p = grid_.frames(transition.at);
        // At least one frame, so that start and end differ.
        const std::int64_t d = std::max<std::int64_t>(1, grid_.frames(transition.duration));
        const std::int64_t start =
            transition.alignment == TransitionAlignment::Center       ? saturating_add(p, -(d / 2))
            : transition.alignment == TransitionAlignment::StartAtCut ? p
                                                                      : saturating_add(p, -d);
        const TransitionType type = transition.kind.type;
        if (type != TransitionType::CrossDissolve && type != TransitionType::DipToBlack &&
            type != TransitionType::CrossFade)
            warnings_.add("Transitions other than dissolves were written as dissolves.");
        // On an audio track the kind of track decides alone and the transition's type has no
        // effect on the name. On a video track whatever is not a dip to black becomes a cross
        // dissolve.
        const char* name = kind == TrackKind::Audio             ? "Cross Fade (+3dB)"
                           : type == TransitionType::DipToBlack ? "Dip to Color Dissolve"
                                                                : "Cross Dissolve";
        // Video effects use their name as the id as well; the audio fade has an id of its own.
        const char* id = kind == TrackKind::Audio ? "KGAudioTransCrossFade3dB" : name;
        const char* alignment = transition.alignment == TransitionAlignment::Center       ? "center"
                                : transition.alignment == TransitionAlignment::StartAtCut ? "start"
                                                                                          : "end";
        return line(10, "<transitionitem>") + rate_block(12, sequence_.video.rate) +
               element(12, "start", frame_text(start)) +
               element(12, "end", frame_text(saturating_add(start, d))) +
               element(12, "alignment", alignment) + line(12, "<effect>") +
               element(14, "name", name) + element(14, "effectid", id) +
               element(14, "effecttype", "transition") +
               element(14, "mediatype", kind == TrackKind::Audio ? "audio" : "video") +
               line(12, "</effect>") + line(10, "</transitionitem>");
    }

    const document::Sequence& sequence_;
    FrameGrid grid_;
    // Media items by id; the pointers do not own them.
    std::unordered_map<std::uint64_t, const document::MediaItem*> media_;
    std::unordered_map<std::uint64_t, ClipItem> items_;
    // Clip ids by link group, in the order the clips were numbered.
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> links_;
    // Media ids whose file element has been written, with the id it was given.
    std::unordered_map<std::uint64_t, std::string> files_;
    bool left_out_ = false;
    bool animated_ = false;
    bool frames_readable_ = true;
    std::uint64_t clips_ = 0;
    Warnings warnings_{Warnings::Order::SortedUnique};
};

}  // namespace

// Writes the first sequence with the given id, or returns an Invalid error if there is none. The
// whole text is built before the limits are checked, so a refused sequence costs as much work as
// an accepted one.
std::expected<TimelineText, base::MediaError> write_xmeml(const document::MediaList& media,
                                                          const document::SequenceList& sequences,
                                                          std::uint64_t sequence) {
    for (const auto& s : *sequences)
        if (s->id == sequence) {
            XmemlWriter writer(media, *s);
            // The cast to an rvalue moves nothing by itself, and write() takes only the warnings
            // out of the writer. That is why clips() and frames_readable() below still give the
            // right answers.
            TimelineText written = std::move(writer).write();
            // Holds the text's size, its node count and the number of clips against the limits for
            // this format, so that a file too large to be read back is refused here.
            auto fits = check_readable(TimelineFormat::Xmeml, written.text.size(),
                                       written_xml_nodes(written.text), writer.clips());
            // Looked at only when the first check passed, so an error from check_readable is the
            // one reported when both fail.
            if (fits && !writer.frames_readable())
                fits = std::unexpected(
                    base::MediaError::limit("the sequence is too large for this kind of file"));
            if (!fits) return std::unexpected(fits.error());
            return written;
        }
    return std::unexpected(base::MediaError::invalid("no such sequence"));
}

}  // namespace interchange
