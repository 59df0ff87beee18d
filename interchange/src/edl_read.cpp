/*
 * Reads an edit decision list in two stages. Lines are first gathered into events and locators,
 * with each M2 or comment line applied to the events already read; then speeds are settled and
 * build() places the clips, transitions and markers in a new sequence through ImportContext. The
 * stages share the events, the frame grid and the drop-frame flag. The project is not touched
 * until build(), so a list refused while its lines are read leaves it as it was.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "base/timecode.hpp"
#include "base/utf8.hpp"
#include "document/edit/edit_error.hpp"
#include "document/text_length.hpp"
#include "frame_grid.hpp"
#include "interchange/edl.hpp"
#include "interchange/file_url.hpp"
#include "interchange/import_context.hpp"

namespace interchange {

using base::Time;
using document::TrackKind;

namespace {

// The words are views into `line`, which must outlive them. While `word` is npos no word is open.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    std::size_t word = std::string_view::npos;
    while (pos < line.size()) {
        const std::size_t at = pos;
        const auto c = base::decode_utf8(line, pos);
        // A byte that does not decode counts as part of a word; without this step the loop would
        // not move on.
        if (!c) ++pos;
        const bool space = c && base::is_white_space(*c);
        if (space && word != std::string_view::npos) {
            words.push_back(line.substr(word, at - word));
            word = std::string_view::npos;
        } else if (!space && word == std::string_view::npos) {
            word = at;
        }
    }
    if (word != std::string_view::npos) words.push_back(line.substr(word));
    return words;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// The prefix must be given in upper case, since only the text is converted.
bool starts_with_any_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_upper(text.substr(0, prefix.size())) == prefix;
}

std::string shortened(std::string_view text, std::size_t n) {
    return std::string(document::first_chars(base::trim_white_space(text), n));
}

std::optional<double> parse_double(std::string_view word) {
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number, so "50x" gives nothing.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parse_event_number(std::string_view word) {
    if (word.empty() || !std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // All characters are digits by now, so what can still fail is a number too large for 32 bits.
    if (ec != std::errc()) return std::nullopt;
    return value;
}

// A transition's length in frames, between 0 and 100000: "025" and "+25" give 25, a negative or
// non-numeric word gives 0, and a number too large to hold gives the upper bound.
std::int64_t transition_length(std::string_view word) {
    std::string_view digits = word;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    if (negative) return 0;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || value > 100000) return 100000;
    return std::max<std::int64_t>(value, 0);
}

// The frame is the timecode as the list states it; build() makes it relative to the sequence's
// start.
struct Locator {
    std::int64_t frame = 0;
    std::string name;
};

struct Channels {
    bool video = false;
    std::vector<int> audio;
};

// Splits the track word at "/" and joins what the parts name: "AA/V" gives video and audio
// channels 1 and 2, "B" gives video and channel 1. Parts it does not know add nothing.
Channels channels_of(std::string_view track) {
    Channels channels;
    const std::string upper = ascii_upper(track);
    std::size_t start = 0;
    while (start <= upper.size()) {
        std::size_t slash = upper.find('/', start);
        if (slash == std::string::npos) slash = upper.size();
        const std::string_view part = std::string_view(upper).substr(start, slash - start);
        if (part == "V")
            channels.video = true;
        else if (part == "A" || part == "A1")
            channels.audio.push_back(1);
        else if (part == "A2")
            channels.audio.push_back(2);
        else if (part == "AA")
            channels.audio.insert(channels.audio.end(), {1, 2});
        else if (part == "A3")
            channels.audio.push_back(3);
        else if (part == "A4")
            channels.audio.push_back(4);
        else if (part == "B") {
            channels.video = true;
            channels.audio.push_back(1);
        }
        start = slash + 1;
    }
    // Sorted first because unique drops only neighbours: "A/A1" gives channel 1 once. The order
    // also lets add_transition take the front as the lowest channel.
    std::ranges::sort(channels.audio);
    channels.audio.erase(std::unique(channels.audio.begin(), channels.audio.end()),
                         channels.audio.end());
    return channels;
}

std::string last_component(std::string_view path) {
    const auto slash = path.rfind('/');
    return base::replace_invalid_utf8(slash == std::string_view::npos ? path
                                                                      : path.substr(slash + 1));
}

// Reads one list and is then spent: read() runs on an rvalue and hands out the collected warnings.
// It keeps references to the project and the limits, so both must outlive it.
class EdlReader {
  public:
    // The list states no frame rate, so the grid that turns timecodes into frames uses the
    // fallback's rate. Warnings are capped at the event limit.
    EdlReader(document::Project& project, const base::MediaLimits& limits,
              const FallbackFormat& fallback)
        : project_(project),
          limits_(limits),
          fallback_(fallback),
          grid_{fallback.rate},
          warnings_(Warnings::Order::AsMet, limits.max_events) {}

    std::expected<TimelineRead, base::MediaError> read(std::string_view text) && {
        if (auto size = limits_.check_text_size(text.size()); !size)
            return std::unexpected(size.error());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (line.ends_with('\r')) line.remove_suffix(1);
            // Counted before the line is read, so messages number lines from 1, blank ones
            // included.
            ++line_number_;
            if (auto done = read_line(base::trim_white_space(line)); !done)
                return std::unexpected(done.error());
            start = end + 1;
        }
        // Locators alone do not make a sequence, and build() needs at least one event to find the
        // start.
        if (events_.empty())
            return std::unexpected(base::MediaError::parse("no events were found"));
        // Has to wait for the last line, because an M2 line comes after its event, and has to run
        // before build(), which copies the speeds into clips.
        settle_speeds();
        return build();
    }

  private:
    std::expected<void, base::MediaError> read_line(std::string_view line) {
        if (line.starts_with("TITLE:")) {
            name_ = shortened(line.substr(6), 200);
        } else if (starts_with_any_case(line, "FCM:")) {
            const std::string upper = ascii_upper(line);
            // "NON-DROP FRAME" contains "DROP" too, hence the second search. The flag governs the
            // timecodes on the lines that follow.
            drop_ =
                upper.find("DROP") != std::string::npos && upper.find("NON") == std::string::npos;
        } else if (starts_with_any_case(line, "M2")) {
            const auto words = words_of(line);
            // The word after "M2" is the reel and the next is the speed in frames per second;
            // words after those are ignored.
            if (words.size() >= 3)
                if (const auto value = parse_double(words[2]))
                    if (EdlEvent* event = speed_event(words[1])) event->m2 = *value;
        } else if (line.starts_with('*')) {
            return read_comment(base::trim_white_space(line.substr(1)));
        } else {
            // Anything else is tried as an event, and read_event passes over blank lines and text
            // that does not have an event's shape.
            return read_event(line);
        }
        return {};
    }

    // The event an M2 line of that reel belongs to: the event before it, or the other side of
    // the dissolve before it when only that one plays the reel; none before the first event.
    EdlEvent* speed_event(std::string_view reel) {
        if (events_.empty()) return nullptr;
        // Goes back through the events that share the last number, newest first, so the incoming
        // side wins when both sides play the same reel. When neither does, the last event takes
        // the speed.
        for (auto at = events_.rbegin();
             at != events_.rend() && at->number == events_.back().number; ++at)
            if (at->reel == reel) return &*at;
        return &events_.back();
    }

    // After a dissolve or wipe, the event it leaves: the line before it with its number.
    EdlEvent* outgoing_event() {
        if (events_.size() < 2 || events_.back().edit == "C") return nullptr;
        EdlEvent& before = events_[events_.size() - 2];
        return before.number == events_.back().number ? &before : nullptr;
    }

    std::string event_text() const { return "Event " + std::to_string(events_.back().number); }

    std::expected<void, base::MediaError> read_comment(std::string_view body) {
        // Handled before the test for events, so a locator above the first event is kept.
        if (starts_with_any_case(body, "LOC:")) return read_locator(body.substr(4));
        if (events_.empty()) return {};
        EdlEvent& last = events_.back();
        const bool transition = last.edit != "C";
        if (starts_with_any_case(body, "FROM CLIP NAME:")) {
            // On a cut the "from" name is the event's own. On a transition it belongs to the event
            // being left, and the "to" name below belongs to the last event.
            EdlEvent* named = transition ? outgoing_event() : &last;
            if (named) named->clip_name = shortened(body.substr(15), 400);
        } else if (starts_with_any_case(body, "TO CLIP NAME:")) {
            if (transition) last.clip_name = shortened(body.substr(13), 400);
        } else if (starts_with_any_case(body, "SOURCE FILE:")) {
            last.source_file = shortened(body.substr(12), 4096);
        } else if (starts_with_any_case(body, "FROM CLIP:") ||
                   starts_with_any_case(body, "FROM FILE:")) {
            warnings_.add(event_text() + " names its file in a comment that was not read.");
        } else if (starts_with_any_case(body, "ASC_SOP") || starts_with_any_case(body, "ASC_SAT")) {
            // The count of events identifies the last one, so an ASC_SOP and an ASC_SAT line under
            // the same event give one warning.
            if (colour_warned_ != events_.size()) {
                colour_warned_ = events_.size();
                warnings_.add(event_text() +
                              " has a colour correction (ASC CDL) that was left out.");
            }
        }
        return {};
    }

    // The words are a timecode, a colour and then the name: "01:00:05:00 RED Big finish" is a
    // marker named "Big finish". Runs of white space within the name become single spaces.
    std::expected<void, base::MediaError> read_locator(std::string_view rest) {
        const auto words = words_of(rest);
        if (words.empty()) return {};
        const auto frame = base::parse_timecode(words[0], grid_.rate.num, grid_.rate.den, drop_);
        // A locator whose timecode does not read is passed over without a warning.
        if (!frame) return {};
        std::string name;
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (i > 2) name += ' ';
            name += words[i];
        }
        // Every locator this program writes says WHITE: a marker without a colour.
        if (words.size() >= 2 && ascii_upper(words[1]) != "WHITE")
            warnings_.add("The locator colour " + std::string(words[1]) + " was left out.");
        locators_.push_back({*frame, std::move(name)});
        if (locators_.size() > limits_.max_markers)
            return std::unexpected(base::MediaError::limit("too many markers"));
        return {};
    }

    std::expected<void, base::MediaError> read_event(std::string_view line) {
        const auto words = words_of(line);
        // A cut has eight words: number, reel, track, edit and four timecodes. Shorter lines are
        // not events and are ignored.
        if (words.size() < 8) return {};
        const auto number = parse_event_number(words[0]);
        if (!number) return {};
        EdlEvent event;
        event.number = *number;
        event.reel = words[1];
        event.track = words[2];
        event.edit = ascii_upper(words[3]);
        std::size_t first_time = 4;
        // Every edit but a cut has its length before the timecodes, as in "002 AX V D 025", which
        // moves them one word on and makes nine words the least.
        if (event.edit != "C") {
            if (words.size() < 9) return {};
            event.transition = transition_length(words[4]);
            first_time = 5;
        }
        std::int64_t* times[] = {&event.source_in, &event.source_out, &event.record_in,
                                 &event.record_out};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto frame =
                base::parse_timecode(words[first_time + i], grid_.rate.num, grid_.rate.den, drop_);
            if (!frame) {
                warnings_.add("Event " + std::to_string(event.number) +
                              " has a timecode that could not be read and was left out.");
                return {};
            }
            // A source timecode before 00:00:00:00 names no frame of the source.
            if (i < 2 && *frame < 0)
                return std::unexpected(base::MediaError::parse(
                    "the source timecode on line " + std::to_string(line_number_) +
                    " is negative"));
            *times[i] = *frame;
        }
        events_.push_back(std::move(event));
        // Checked as events arrive, so an oversized list stops here and is not first gathered
        // whole.
        if (events_.size() > limits_.max_events)
            return std::unexpected(base::MediaError::limit("too many events"));
        return {};
    }

    // Gives events their final speed. An M2 value wins: at 25 fps, 50 becomes speed 2, -25 becomes
    // -1 and 0 becomes a freeze. Without one, unequal lengths decide: 50 source frames over 100
    // record frames give 0.5, with a warning.
    void settle_speeds() {
        const double fps = grid_.rate.fps();
        for (EdlEvent& event : events_) {
            if (event.m2) {
                if (*event.m2 == 0)
                    event.freeze = true;
                else if (fps > 0 && std::isfinite(*event.m2))
                    event.speed = *event.m2 / fps;
                continue;
            }
            const std::int64_t record = event.record_out - event.record_in;
            const std::int64_t source = event.source_out - event.source_in;
            if (record > 0 && source > 0 && record != source) {
                event.speed = double(source) / double(record);
                warnings_.add("Event " + std::to_string(event.number) +
                              " has no speed line; its speed was worked out from its lengths.");
            }
        }
    }

    // Makes one clip of an event, with a fresh id on each call, so an event on several tracks
    // gives separate clips that share `link`.
    document::Clip clip_for(const EdlEvent& event, const document::ClipSource& source, Time start,
                            Time duration, std::optional<std::uint64_t> link,
                            ImportContext& context) const {
        document::Clip clip = document::Clip::create(context.fresh_id(), source, start, duration);
        clip.source_in = grid_.time(event.source_in);
        clip.name = event.clip_name.value_or(event.reel);
        if (event.speed) {
            // The sign goes into `reverse`, so the ratio is taken without it and held between 0.01
            // and 1000: a speed of -2 becomes ratio 2, reversed.
            clip.speed.ratio = std::clamp(std::abs(*event.speed), 0.01, 1000.0);
            clip.speed.reverse = *event.speed < 0;
            clip.speed.keep_pitch = false;
        }
        // A freeze is a constant time remap that holds the clip on its source in point.
        if (event.freeze) clip.time_remap = document::Param::number(clip.source_in.seconds());
        clip.link = link;
        return clip;
    }

    // Builds the sequence from the settled events. It needs events_ not empty, which read() has
    // checked, and finish() is reached only when every event and marker went in.
    std::expected<TimelineRead, base::MediaError> build() {
        // The earliest record in becomes the sequence's start and the zero that positions are
        // counted from: with a first event at 01:00:00:00 and 25 fps, frame 90000 is time 0.
        const std::int64_t first =
            std::ranges::min_element(events_, {}, &EdlEvent::record_in)->record_in;
        document::VideoFormat video;
        video.width = fallback_.width;
        video.height = fallback_.height;
        video.rate = fallback_.rate;
        // Drop-frame needs a rate such as 30000/1001 or 60000/1001; at 25/1 or 24000/1001 the
        // list's flag is not carried over.
        video.drop_frame = drop_ && video.rate.den == 1001 && video.rate.num % 30000 == 0;
        document::Sequence sequence = document::Sequence::create(
            document::edit::fresh_id(project_.timeline.next_id), name_, video);
        sequence.start_frame = first;
        ImportContext context(std::move(sequence), project_);
        context.track_at(TrackKind::Video, 0);
        for (const EdlEvent& event : events_) {
            // An event with no record length gives no clip and no transition, though its record in
            // still counted towards the start above.
            if (event.record_out <= event.record_in) continue;
            if (auto placed = place_event(event, first, context); !placed)
                return std::unexpected(placed.error());
        }
        for (const Locator& locator : locators_)
            if (auto added = context.add_marker(grid_.time(locator.frame - first), {},
                                                locator.name, "", limits_.max_markers);
                !added)
                return std::unexpected(added.error());
        const std::uint64_t id = std::move(context).finish();
        return TimelineRead{id, std::move(warnings_).take()};
    }

    // Places one event: a video clip on the first video track, a clip on the audio track of each
    // channel, and then its dissolve or wipe. The clips take the same start, duration and source.
    std::expected<void, base::MediaError> place_event(const EdlEvent& event, std::int64_t first,
                                                      ImportContext& context) {
        const Channels channels = channels_of(event.track);
        const Time start = grid_.time(event.record_in - first);
        // Taken as the difference of two grid times, so the clip ends exactly where an event
        // starting on its record out begins.
        const Time duration = grid_.time(event.record_out - first) - start;
        const std::string upper_reel = ascii_upper(event.reel);
        const bool black = upper_reel == "BLACK" || upper_reel == "BL";
        document::ClipSource source = document::ColorSource{{0, 0, 0, 1}};
        if (!black) {
            // The best name for the media is used: the source file comment, else the clip name,
            // else the reel.
            const std::string& path = event.source_file ? *event.source_file
                                      : event.clip_name ? *event.clip_name
                                                        : event.reel;
            // Without a clip name, the media takes the last part of the path as its name.
            const std::string name = event.clip_name ? *event.clip_name : last_component(path);
            source = document::MediaSource{context
                                               .media_for_path(media_reference(path).path, name,
                                                               channels.video
                                                                   ? document::MediaKind::Video
                                                                   : document::MediaKind::Audio)
                                               .id};
        }
        std::optional<std::uint64_t> link;
        // Video and sound of one event are tied together by a shared link id; an event with one
        // kind of channel gets none.
        if (channels.video && !channels.audio.empty()) link = context.fresh_id();
        // Counted before placing, so the limit is met before the clips exist. An "AA/V" event
        // counts as three, or as one when its reel is black.
        clips_ += (channels.video ? 1 : 0) + (black ? 0 : channels.audio.size());
        if (clips_ > limits_.max_clips)
            return std::unexpected(base::MediaError::limit("too many clips"));
        if (channels.video) {
            auto placed = context.place_clip(
                TrackKind::Video, 0, clip_for(event, source, start, duration, link, context));
            if (!placed) return std::unexpected(placed.error());
        }
        // A black event is a colour source and places no sound.
        if (!black)
            for (const int c : channels.audio) {
                // Channel numbers start at 1 and track indexes at 0, so A2 goes to the second
                // audio track.
                auto placed =
                    context.place_clip(TrackKind::Audio, std::size_t(c - 1),
                                       clip_for(event, source, start, duration, link, context));
                if (!placed) return std::unexpected(placed.error());
            }
        add_transition(event, channels, start, context);
        return {};
    }

    // Adds the transition that opens an event. Any edit starting with "D" is a dissolve and with
    // "W" a wipe, so "W001" loses its pattern number; others return before an id is drawn.
    void add_transition(const EdlEvent& event, const Channels& channels, Time start,
                        ImportContext& context) {
        document::Transition transition;
        if (event.edit.starts_with('D')) {
            transition.kind.type = document::TransitionType::CrossDissolve;
        } else if (event.edit.starts_with('W')) {
            transition.kind.type = document::TransitionType::Wipe;
            warnings_.add("Event " + std::to_string(event.number) +
                          " uses a wipe pattern; it became a plain wipe.");
        } else {
            return;
        }
        transition.id = context.fresh_id();
        transition.at = start;
        transition.duration = grid_.time(event.transition);
        // The transition runs forward from the event's record in, for the length in its edit
        // words.
        transition.alignment = document::TransitionAlignment::StartAtCut;
        const TrackKind kind = channels.video ? TrackKind::Video : TrackKind::Audio;
        // An event with video has its transition on the first video track alone; one with only
        // sound has it on its lowest channel, so "AA" puts it on A1.
        const std::size_t index =
            channels.video || channels.audio.empty() ? 0 : std::size_t(channels.audio.front() - 1);
        auto& track = context.track_at(kind, index)[index];
        document::make_mut(document::make_mut(track).transitions)
            .push_back(document::share(std::move(transition)));
    }

    document::Project& project_;
    const base::MediaLimits& limits_;
    FallbackFormat fallback_;
    FrameGrid grid_;
    std::string name_ = "EDL";
    bool drop_ = false;
    // In the list's order. The last one is the event that following M2 and comment lines refer to.
    std::vector<EdlEvent> events_;
    // One colour correction warning per event: the count of events when it was last given.
    std::size_t colour_warned_ = 0;
    std::vector<Locator> locators_;
    // The list's lines read so far, the one being read among them.
    std::size_t line_number_ = 0;
    // Runs over all events, since the clip limit is for the whole sequence.
    std::uint64_t clips_ = 0;
    Warnings warnings_;
};

}  // namespace

std::expected<TimelineRead, base::MediaError> read_edl(document::Project& project,
                                                       std::string_view text,
                                                       const base::MediaLimits& limits,
                                                       const FallbackFormat& fallback) {
    // The reader lives for this one expression, so the references it holds stay valid throughout.
    return EdlReader(project, limits, fallback).read(text);
}

}  // namespace interchange
