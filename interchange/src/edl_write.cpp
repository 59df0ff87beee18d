/*
 * Turns one sequence of a document into the text of an edit decision list. write_edl finds the
 * sequence by id and hands it to a single-use writer, which gathers enabled clips, sorts them by
 * start time and appends their events, then the markers, to one text buffer. The sorted order
 * matters, because a dissolve's outgoing line is built from the video event written just before
 * it. Reels are handed out on the way and remembered, so a source keeps its reel through the list.
 * Clips and markers whose timecodes do not read back are dropped with a warning, and a list with
 * no event at all is returned as an error.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/fixed_text.hpp"
#include "base/timecode.hpp"
#include "base/utf8.hpp"
#include "document/text_length.hpp"
#include "frame_grid.hpp"
#include "held_frame.hpp"
#include "interchange/edl.hpp"
#include "interchange/timeline_limits.hpp"
#include "timeline_text.hpp"

namespace interchange {

using base::Time;
using document::ClipRef;

// Dropped characters do not count towards the eight: "My clip-01.mov" gives "MYCLIP01". Text
// without one ASCII letter, digit or underscore leaves nothing and becomes "AX".
std::string edl_reel_name(std::string_view text) {
    std::string reel;
    for (const char c : text) {
        if (reel.size() == 8) break;
        if ((c >= 'a' && c <= 'z'))
            reel += char(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            reel += c;
    }
    return reel.empty() ? "AX" : reel;
}

namespace {

struct Entry {
    // "V", "A", "A2", "A3", "A4".
    std::string label;
    // The length of the dissolve that brings this clip in; collect sets it for label "V" alone.
    std::optional<Time> dissolve;
    ClipRef clip;
};

// Keeps a reference to the sequence and pointers to the media items, so both lists must outlive
// it. write moves the text and warnings out, which is why it can be called on an rvalue alone.
class EdlWriter {
  public:
    EdlWriter(const document::MediaList& media, const document::Sequence& sequence)
        : sequence_(sequence), grid_{sequence.video.rate} {
        // With a repeated id the first item wins, since try_emplace leaves an existing entry as it
        // is.
        for (const auto& item : *media) media_.try_emplace(item->id, item.get());
        const auto rate = sequence.video.rate;
        // 30000/1001 and 60000/1001 pass; 24000/1001 does not, as 24000 is no multiple of 30000,
        // and is counted without dropped numbers.
        drop_ = rate.den == 1001 && sequence.video.drop_frame && rate.num % 30000 == 0;
    }

    // The event lines written, the outgoing lines of dissolves among them.
    std::uint64_t events() const { return events_; }

    TimelineText write() && {
        if (sequence_.video_tracks->size() > 1)
            warnings_.add("Only video track 1 fits in an EDL; the tracks above it were left out.");
        if (sequence_.audio_tracks->size() > 4)
            warnings_.add("Only audio tracks 1 to 4 fit in an EDL; the others were left out.");
        text_ = "TITLE: " +
                std::string(document::first_chars(without_control_chars(sequence_.name), 70)) +
                "\nFCM: " + (drop_ ? "DROP FRAME" : "NON-DROP FRAME") + "\n\n";
        std::vector<Entry> entries = collect();
        // Labels break ties as text, so at one start time "A" comes before "A2" and both before
        // "V". Clips equal in start and label keep the order collect gave them.
        std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
            if (const auto order = a.clip.start() <=> b.clip.start(); order != 0) return order < 0;
            return a.label < b.label;
        });
        for (const Entry& entry : entries) write_event(entry);
        for (const auto& marker : *sequence_.markers) {
            const std::int64_t frame = record_frame(marker->time);
            if (!readable(frame)) {
                warnings_.add("Markers past the last timecode an EDL can hold were left out.");
                // The loop goes on to the next marker, because nothing here relies on the markers
                // being in time order.
                continue;
            }
            text_ += "* LOC: " + timecode(frame) + " WHITE " + one_line_text(marker->name) + "\n";
        }
        return {std::move(text_), std::move(warnings_).take()};
    }

  private:
    // A dissolve is attached to the clip that starts exactly at its cut, which is the clip it
    // brings in. One placed where no enabled clip starts finds no partner and is not written.
    std::vector<Entry> collect() const {
        std::vector<Entry> entries;
        if (!sequence_.video_tracks->empty()) {
            const document::Track& track = *sequence_.video_tracks->front();
            // The first dissolve at each cut.
            std::map<Time, Time> dissolves;
            // A dip to black is written as a dissolve too; other kinds are passed over and their
            // clips start with a plain cut.
            for (const auto& t : *track.transitions)
                if (t->kind.type == document::TransitionType::CrossDissolve ||
                    t->kind.type == document::TransitionType::DipToBlack)
                    dissolves.try_emplace(t->at, t->duration);
            for (const ClipRef clip : track.clips) {
                if (!clip->enabled) continue;
                const auto found = dissolves.find(clip.start());
                entries.push_back(
                    {"V",
                     found == dissolves.end() ? std::nullopt : std::optional<Time>(found->second),
                     clip});
            }
        }
        const auto& audio = *sequence_.audio_tracks;
        for (std::size_t i = 0; i < std::min<std::size_t>(audio.size(), 4); ++i)
            for (const ClipRef clip : audio[i]->clips)
                if (clip->enabled)
                    entries.push_back({i == 0 ? "A" : "A" + std::to_string(i + 1), {}, clip});
        return entries;
    }

    // Null both for a clip that is not media and for a media id missing from the list. write_event
    // tests the source type first, so there null means the missing id.
    const document::MediaItem* media_of(const document::ClipBody& clip) const {
        const auto* source = std::get_if<document::MediaSource>(&clip.source);
        if (!source) return nullptr;
        const auto found = media_.find(source->media);
        return found == media_.end() ? nullptr : found->second;
    }

    // The reel of a source named by `key`: made from `text`, with a number in its last places
    // when another source has it already or it names black.
    std::string reel_for(const std::string& key, std::string_view text) {
        // The key carries a "media " or "name " prefix from the caller, so media id 7 and a clip
        // named "7" without media stay two sources.
        if (const auto found = reels_.find(key); found != reels_.end()) return found->second;
        const std::string base = edl_reel_name(text);
        std::string reel = base;
        // Numbers tried for a base stay taken, so each base's search goes on where it stopped.
        std::size_t& n = next_number_.try_emplace(base, 2).first->second;
        // With "INTERVIE" taken, n = 2 gives "INTERVI2" and n = 10 gives "INTERV10": the base is
        // shortened to make room for the digits. "BLACK" is taken from the outset, so a source of
        // that name becomes "BLACK2".
        for (; taken_.contains(reel); ++n) {
            const std::string digits = std::to_string(n);
            reel = base.substr(0, std::min(base.size(), 8 - digits.size())) + digits;
        }
        taken_.insert(reel);
        reels_.emplace(key, reel);
        return reel;
    }

    // Whether the timecode of the frame count reads back as that count.
    bool readable(std::int64_t frames) const {
        return base::parse_timecode(timecode(frames), grid_.rate.num, grid_.rate.den, drop_) ==
               frames;
    }

    // The one place that formats a frame count, so readable tests exactly the text that will be
    // written.
    std::string timecode(std::int64_t frames) const {
        return base::format_timecode(frames, grid_.rate.num, grid_.rate.den, drop_);
    }

    std::int64_t source_out(const ClipRef& clip) const {
        // The sum is turned into frames once, so the in point and the length are not rounded
        // apart.
        return grid_.frames(clip->source_in + clip->scaled_duration());
    }

    // A frame of the sequence's time line, counted from its start frame.
    std::int64_t record_frame(Time t) const {
        // At 25 fps with start frame 90000, a time of 2 s is 50 + 90000 = 90050, or 01:00:02:00.
        return saturating_add(grid_.frames(t), sequence_.start_frame);
    }

    // No text is appended until all four timecodes have passed, so an event is written whole or
    // not at all. A clip dropped there uses no event number and does not become the outgoing side
    // of a later dissolve, though its reel is already taken.
    void write_event(const Entry& entry) {
        if (written_ == 999)
            warnings_.add(
                "The sequence has more than 999 events; numbering wraps as CMX3600 allows.");
        const document::ClipBody& clip = *entry.clip;
        Written self;
        std::optional<std::string> path;
        if (std::holds_alternative<document::MediaSource>(clip.source)) {
            if (const auto* item = media_of(clip)) {
                self.name = item->name;
                path = base::replace_invalid_utf8(item->path.native());
                self.reel = reel_for("media " + std::to_string(item->id), self.name);
            } else {
                self.name = clip.name;
                self.reel = reel_for("name " + self.name, self.name);
            }
        } else {
            // The name stays empty for black, and the name lines below are skipped by testing for
            // this reel.
            self.reel = "BL";
            if (!std::holds_alternative<document::ColorSource>(clip.source))
                warnings_.add(clip.name + " could not be written to the EDL; it became black.");
        }
        const std::int64_t record_in = record_frame(entry.clip.start());
        const std::int64_t record_out = record_frame(entry.clip.end());
        // A freeze frame's event plays its held frame on, at speed 0.
        const std::optional<Time> held = held_time(clip);
        if (remapped_otherwise(clip))
            warnings_.add("Time remapping was written as normal speed.");
        const std::int64_t source_in = grid_.frames(held ? *held : clip.source_in);
        // A freeze gets a source range as long as its record range: held frame 100 for 2 s at 25
        // fps runs from 100 to 150.
        self.source_out = held ? saturating_add(source_in, grid_.frames(clip.duration))
                               : source_out(entry.clip);
        // An event past the last timecode a list can hold is not written.
        for (const std::int64_t frame : {source_in, self.source_out, record_in, record_out})
            if (!readable(frame)) {
                warnings_.add("Clips past the last timecode an EDL can hold were left out.");
                return;
            }
        ++written_;
        char number[8];
        // The 1000th event is numbered "000" and the next one "001", so the text stays at three
        // digits and fits the buffer.
        std::snprintf(number, sizeof number, "%03d", int(written_ % 1000));
        const std::string times = timecode(source_in) + " " + timecode(self.source_out) + " " +
                                  timecode(record_in) + " " + timecode(record_out);
        const bool dissolve = entry.label == "V" && entry.dissolve;
        // Empty when no video event has been written yet; the dissolve then gets its own line
        // without an outgoing one.
        const std::optional<Written> outgoing = dissolve ? previous_video_ : std::nullopt;
        events_ += outgoing ? 2 : 1;
        if (outgoing) {
            // The outgoing line has no length: its source in and out are both the point where the
            // previous clip stopped, and its record in and out are both this clip's start. It
            // shares the event number of the dissolve line.
            const std::string out = timecode(outgoing->source_out);
            text_ += std::string(number) + "  " + padded(outgoing->reel, 8) + " V     C        " +
                     out + " " + out + " " + timecode(record_in) + " " + timecode(record_in) + "\n";
        }
        if (dissolve) {
            char length[32];
            // The dissolve length in frames, with at least three digits: 1 s at 25 fps is "025".
            std::snprintf(length, sizeof length, "%03lld",
                          static_cast<long long>(grid_.frames(*entry.dissolve)));
            text_ += std::string(number) + "  " + padded(self.reel, 8) + " V     D    " + length +
                     " " + times + "\n";
        } else {
            text_ += std::string(number) + "  " + padded(self.reel, 8) + " " +
                     padded(entry.label, 5) + " C        " + times + "\n";
        }
        write_speed(clip, held.has_value(), self.reel, source_in);
        // After a dissolve the clip it leaves is FROM, the clip it brings in TO.
        if (outgoing && outgoing->reel != "BL")
            text_ += "* FROM CLIP NAME: " + one_line_text(outgoing->name) + "\n";
        if (self.reel != "BL") {
            text_ += std::string(dissolve ? "* TO CLIP NAME: " : "* FROM CLIP NAME: ") +
                     one_line_text(self.name) + "\n";
            if (path) text_ += "* SOURCE FILE: " + one_line_text(*path) + "\n";
        }
        // Comes last because the move empties self. Audio events leave the stored value alone, so
        // they may stand between the two sides of a dissolve.
        if (entry.label == "V") previous_video_ = std::move(self);
        text_ += "\n";
    }

    // Writes the speed in frames per second, and nothing for a clip at normal forward speed. Ratio
    // 2 in reverse at 25 fps gives -50; a freeze gives 0 whatever the clip's ratio.
    void write_speed(const document::ClipBody& clip, bool frozen, const std::string& reel,
                     std::int64_t source_in) {
        const double fps = grid_.rate.fps();
        double speed = 0;
        if (frozen)
            speed = 0;
        else if (clip.speed.ratio != 1.0)
            speed = clip.speed.reverse ? -clip.speed.ratio * fps : clip.speed.ratio * fps;
        else if (clip.speed.reverse)
            speed = -fps;
        else
            return;
        // Five characters at least, zeros after the sign: "025.0", "-05.0".
        std::string value = base::fixed_text(speed, 1);
        // A freeze's "0.0" is filled up to "000.0".
        if (value.size() < 5) value.insert(value.starts_with('-') ? 1 : 0, 5 - value.size(), '0');
        text_ += "M2   " + padded(reel, 8) + " " + value + std::string(16, ' ') +
                 timecode(source_in) + "\n";
    }

    // Longer text is returned whole, not cut to the width.
    static std::string padded(std::string text, std::size_t width) {
        if (text.size() < width) text.append(width - text.size(), ' ');
        return text;
    }

    const document::Sequence& sequence_;
    FrameGrid grid_;
    bool drop_ = false;
    std::unordered_map<std::uint64_t, const document::MediaItem*> media_;
    Warnings warnings_{Warnings::Order::AsMet};
    std::string text_;
    // Counts numbered events, while events_ counts lines: a dissolve with an outgoing line adds 1
    // here and 2 there.
    std::size_t written_ = 0;
    std::uint64_t events_ = 0;
    // What a later dissolve's outgoing line names of the last video event written.
    struct Written {
        std::string reel;
        std::string name;
        std::int64_t source_out = 0;
    };
    std::optional<Written> previous_video_;
    // Reels by source, and the reels given, black's two names among them.
    std::unordered_map<std::string, std::string> reels_;
    std::unordered_set<std::string> taken_{"BL", "BLACK"};
    // For each reel base, the first number its search has not tried.
    std::unordered_map<std::string, std::size_t> next_number_;
};

}  // namespace

std::expected<TimelineText, base::MediaError> write_edl(const document::MediaList& media,
                                                        const document::SequenceList& sequences,
                                                        std::uint64_t sequence) {
    for (const auto& s : *sequences)
        if (s->id == sequence) {
            EdlWriter writer(media, *s);
            // The move lets the rvalue-only write be called; the writer object lives on, and its
            // event count, which write does not move away, is read below.
            TimelineText written = std::move(writer).write();
            // A list without events reads as no list.
            if (writer.events() == 0)
                return std::unexpected(
                    base::MediaError::invalid("the sequence has no clip that an EDL can hold"));
            // Runs on the finished text, since its size and number of lines are known only now.
            const auto fits =
                check_readable(TimelineFormat::Edl, written.text.size(), writer.events(), 0);
            if (!fits) return std::unexpected(fits.error());
            return written;
        }
    return std::unexpected(base::MediaError::invalid("no such sequence"));
}

}  // namespace interchange
