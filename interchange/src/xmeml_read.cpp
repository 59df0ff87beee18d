/*
 * Turns the text of a Final Cut Pro 7 XML document into a new sequence of the project, with its
 * tracks, clips, transitions and markers. The first sequence that is not nested sets the rate, and
 * with it grid_, which turns frame numbers into times. The file elements are then gathered by id,
 * and after them the tracks are read, whose clips look up their files by that id. Malformed frame
 * numbers stop the read, while unusable rates, picture sizes and filter values fall back to
 * defaults. Nested sequences and generated items are left out with a warning.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/utf8.hpp"
#include "document/edit/edit_error.hpp"
#include "document/text_length.hpp"
#include "frame_grid.hpp"
#include "interchange/file_url.hpp"
#include "interchange/import_context.hpp"
#include "interchange/xmeml.hpp"
#include "timeline_text.hpp"
#include "xml_document.hpp"

namespace interchange {

using base::Time;
using document::FrameRate;
using document::TrackKind;
using pugi::xml_node;

namespace {

using Result = std::expected<void, base::MediaError>;

// Counted separately for video and audio: the 257th track element of a kind is still read, the
// next one is an error.
constexpr std::size_t max_track_elements = 257;

// The first child element of that exact name.
xml_node child(const xml_node& node, const char* name) {
    for (xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::string_view(c.name()) == name) return c;
    return {};
}

// The trimmed text of the child, when it has one.
std::optional<std::string_view> text_of(const xml_node& node, const char* name) {
    const xml_node c = child(node, name);
    if (!c) return std::nullopt;
    const char* text = c.text().get();
    // No text counts as no child, so callers handle both with one test. The returned view points
    // into the parsed document and must not outlive it.
    if (!*text) return std::nullopt;
    return base::trim_white_space(text);
}

// Changes A to Z alone and leaves other bytes as they are, so UTF-8 text stays valid and the
// result does not depend on a locale.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A frame number: Parse "{name} is not a frame number", Limit "{name} is out of range".
std::expected<std::optional<std::int64_t>, base::MediaError> whole(const xml_node& node,
                                                                   const char* name) {
    const xml_node c = child(node, name);
    if (!c || !*c.text().get()) return std::nullopt;
    std::string_view text = base::trim_white_space(c.text().get());
    // The sign is taken off before the digits are checked, so "+-5" fails as a parse error, and
    // the range check below works on the magnitude for both signs.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    // Some tools write whole numbers with a decimal point: "1055.0".
    if (const auto point = text.find('.');
        point != std::string_view::npos && point > 0 &&
        text.find_first_not_of('0', point + 1) == std::string_view::npos)
        text = text.substr(0, point);
    // from_chars would stop quietly at the first foreign character, so "12a" has to be refused
    // here. A fraction other than zeros, as in "10.5", still holds its point and fails too.
    const bool digits =
        !text.empty() && std::ranges::all_of(text, [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits)
        return std::unexpected(
            base::MediaError::parse(std::string(name) + " is not a frame number"));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ec reports a number too long for 64 bits, and the second test narrows the range to
    // xmeml_max_frame_number on either side of zero.
    if (ec != std::errc() || value > xmeml_max_frame_number)
        return std::unexpected(base::MediaError::limit(std::string(name) + " is out of range"));
    return negative ? -value : value;
}

// More lenient than whole: a missing, negative, fractional or overflowing number gives no value
// instead of an error, so the caller's default applies.
std::optional<std::uint32_t> count(const xml_node& node, const char* name) {
    auto text = text_of(node, name);
    if (!text) return std::nullopt;
    if (text->starts_with('+')) text->remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || text->empty())
        return std::nullopt;
    return value;
}

std::optional<bool> switch_of(const xml_node& node, const char* name) {
    const auto text = text_of(node, name);
    if (!text) return std::nullopt;
    // Any text other than "true", in whatever case, reads as false. A missing element gives no
    // value, which leaves the default to the caller.
    return ascii_lower(*text) == "true";
}

std::optional<FrameRate> rate_of(const xml_node& node) {
    const xml_node rate = child(node, "rate");
    const auto base = count(rate, "timebase");
    if (!rate || !base || *base < 1 || *base > 1000) return std::nullopt;
    if (switch_of(rate, "ntsc").value_or(false)) {
        // The ntsc switch slows the timebase by 1000/1001: 30 becomes 30000/1001, about 29.97
        // frames a second. Dividing by the common divisor keeps the fraction reduced, so a
        // timebase of 7 gives 1000/143.
        const std::uint64_t num = std::uint64_t(*base) * 1000;
        const std::uint64_t g = std::gcd(num, std::uint64_t{1001});
        const FrameRate ntsc{std::uint32_t(num / g), std::uint32_t(1001 / g)};
        if (ntsc.fps() >= 0.01 && ntsc.fps() <= 1000) return ntsc;
    }
    return FrameRate{*base, 1};
}

std::optional<double> decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "50%" gives no value. from_chars also accepts "inf" and
    // "nan", which must not reach the arithmetic on speeds and levels.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// t times a factor held to 1/10000.
Time scaled(Time t, double factor) {
    const auto k = static_cast<std::int64_t>(std::llround(factor * 10000));
    // The products are formed in 128 bits because a 64-bit numerator times k can overflow. A
    // factor of 0.5 gives k = 5000, so 2 seconds become 2 * 5000 / 10000 = 1 second.
    return Time::normalize(__int128{t.num} * k, __int128{t.den} * 10000);
}

// What one file element says about its media. Zero in width or height means unknown, as does a
// zero duration, and fill_media relies on that.
struct FileEntry {
    std::filesystem::path path;
    std::string name;
    Time duration;
    // Without a rate of its own the file's duration is counted at the sequence's rate, but the
    // field stays empty so that no guessed rate reaches the media item.
    std::optional<FrameRate> rate;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 0;
    bool video = false;
};

enum class Alignment { Center, Start, End };

struct TransitionSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    Alignment alignment = Alignment::Center;

    // The frame of the cut the transition belongs to. A centred span from 100 to 125 gives 100 +
    // 25 / 2 = 112, with the half frame dropped.
    std::int64_t frame() const {
        return alignment == Alignment::Start ? start
               : alignment == Alignment::End ? end
                                             : start + (end - start) / 2;
    }
};

// Accepts any node, including a null one or a clip, and answers with no value when it is not a
// transition. read_clip can therefore pass its neighbours without looking at them first.
std::expected<std::optional<TransitionSpan>, base::MediaError> transition_span(
    const xml_node& item) {
    if (!item || std::string_view(item.name()) != "transitionitem") return std::nullopt;
    auto start = whole(item, "start");
    if (!start) return std::unexpected(start.error());
    auto end = whole(item, "end");
    if (!end) return std::unexpected(end.error());
    // An empty or backward span counts as no transition, so a span that is returned has start <
    // end.
    if (!*start || !*end || !(**start < **end)) return std::nullopt;
    TransitionSpan span{**start, **end, Alignment::Center};
    const auto alignment = text_of(item, "alignment");
    if (alignment == "start" || alignment == "start-black") span.alignment = Alignment::Start;
    if (alignment == "end" || alignment == "end-black") span.alignment = Alignment::End;
    return span;
}

// The previous or next element sibling.
xml_node element_sibling(xml_node node, bool next) {
    // Steps over comments and other nodes that are not elements, which would otherwise hide a
    // transition standing next to a clip.
    do node = next ? node.next_sibling() : node.previous_sibling();
    while (node && node.type() != pugi::node_element);
    return node;
}

class XmemlReader {
  public:
    XmemlReader(document::Project& project, const base::MediaLimits& limits)
        : project_(project), limits_(limits) {}

    // Callable on an rvalue alone, since one read uses up the collected files, links, clip count
    // and warnings.
    std::expected<TimelineRead, base::MediaError> read(std::string_view text) && {
        // Checked before parsing, so an oversized text costs no parse.
        if (auto size = limits_.check_text_size(text.size()); !size)
            return std::unexpected(size.error());
        // Must live until the read is done: the nodes and text views used below point into it.
        pugi::xml_document document;
        if (auto parsed = parse_xml(document, text, limits_); !parsed)
            return std::unexpected(parsed.error());
        const xml_node root = document.document_element();
        if (std::string_view(root.name()) != "xmeml")
            return std::unexpected(base::MediaError::parse("not a Final Cut Pro 7 XML document"));
        std::vector<xml_node> sequences;
        std::vector<xml_node> files;
        // Walks the whole document, because a file may be described inside a nested sequence or a
        // sequence that is not imported, while a clip elsewhere names it by id alone.
        walk_elements(root, [&](const xml_node& n) {
            const std::string_view name = n.name();
            if (name == "file") files.push_back(n);
            if (name == "sequence" && !has_sequence_ancestor(n)) sequences.push_back(n);
            return true;
        });
        if (sequences.empty())
            return std::unexpected(base::MediaError::parse("the file has no sequence"));
        if (sequences.size() != 1)
            warnings_.add("The file holds " + std::to_string(sequences.size()) +
                          " sequences; the first one was imported.");
        const xml_node sequence = sequences.front();
        // Has to come before enter_file, which falls back on the rate that create_sequence puts
        // into grid_.
        auto created = create_sequence(sequence);
        if (!created) return std::unexpected(created.error());
        for (const xml_node& file : files)
            if (auto entered = enter_file(file); !entered) return std::unexpected(entered.error());
        ImportContext context(std::move(*created), project_);
        // The pointer refers to a local variable, so the methods that use context_ may run only
        // between this line and finish.
        context_ = &context;
        context.track_at(TrackKind::Video, 0);
        context.track_at(TrackKind::Audio, 0);
        const xml_node media = child(sequence, "media");
        for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
            const xml_node list = child(media, kind == TrackKind::Video ? "video" : "audio");
            std::size_t number = 0;
            for (xml_node track = list.first_child(); track; track = track.next_sibling()) {
                if (track.type() != pugi::node_element || std::string_view(track.name()) != "track")
                    continue;
                if (number == max_track_elements)
                    return std::unexpected(base::MediaError::limit("too many tracks"));
                if (auto read = read_track(track, kind, number++); !read)
                    return std::unexpected(read.error());
            }
        }
        // Looks at direct children alone, as markers inside clips are handled by read_clip.
        // Sequence markers count from frame 0.
        for (xml_node marker = sequence.first_child(); marker; marker = marker.next_sibling())
            if (marker.type() == pugi::node_element && std::string_view(marker.name()) == "marker")
                if (auto read = add_marker(marker, 0); !read) return std::unexpected(read.error());
        const std::uint64_t id = std::move(context).finish();
        return TimelineRead{id, std::move(warnings_).take()};
    }

  private:
    // Visits the elements below root in document order, going into an element when visit returns
    // true. It follows parent and sibling links instead of recursing, so deep nesting does not use
    // up the call stack.
    template <class Visit>
    static void walk_elements(const xml_node& root, Visit visit) {
        xml_node at = root.first_child();
        while (at && at != root) {
            const bool descend = at.type() == pugi::node_element && visit(at);
            // When there is nothing to descend into, the walk climbs until a node has a next
            // sibling. Arriving back at root means that all is visited.
            if (descend && at.first_child()) {
                at = at.first_child();
                continue;
            }
            while (at != root && !at.next_sibling()) at = at.parent();
            if (at != root) at = at.next_sibling();
        }
    }

    // Keeps nested sequences out of the list, so they neither count towards the warning about
    // several sequences nor get imported as the main one.
    static bool has_sequence_ancestor(xml_node node) {
        for (node = node.parent(); node; node = node.parent())
            if (std::string_view(node.name()) == "sequence") return true;
        return false;
    }

    std::expected<document::Sequence, base::MediaError> create_sequence(const xml_node& sequence) {
        document::VideoFormat video;
        video.rate = rate_of(sequence).value_or(FrameRate{25, 1});
        grid_ = FrameGrid{video.rate};
        const xml_node sample = child(child(child(child(sequence, "media"), "video"), "format"),
                                      "samplecharacteristics");
        const auto width = count(sample, "width");
        const auto height = count(sample, "height");
        // Each side falls back by itself: a width of 8 with a height of 720 gives 1920 by 720.
        video.width = width && *width >= 16 ? *width : 1920;
        video.height = height && *height >= 16 ? *height : 1080;
        if (auto size = limits_.check_frame_size(video.width, video.height); !size)
            return std::unexpected(size.error());
        // Drop-frame counting is accepted at 30000/1001 and its multiples, such as 60000/1001. At
        // 24000/1001 or a whole rate "DF" is ignored.
        video.drop_frame = text_of(child(sequence, "timecode"), "displayformat") == "DF" &&
                           video.rate.den == 1001 && video.rate.num % 30000 == 0;
        const auto name = text_of(sequence, "name");
        document::Sequence s = document::Sequence::create(
            document::edit::fresh_id(project_.timeline.next_id),
            std::string(
                document::first_chars(name && !name->empty() ? *name : "Imported sequence", 200)),
            video);
        auto start = whole(child(sequence, "timecode"), "frame");
        if (!start) return std::unexpected(start.error());
        // A start frame that is missing, zero or negative leaves the sequence's default in place.
        if (*start && **start > 0) s.start_frame = **start;
        return s;
    }

    Result enter_file(const xml_node& file) {
        const auto id = xml_attribute(file, "id");
        const auto url = text_of(file, "pathurl");
        // A file element without a pathurl is a mere reference to one described elsewhere. Of
        // several full descriptions with one id the first in the document wins.
        if (!id || !url || files_.contains(std::string(*id))) return {};
        FileEntry entry;
        entry.path = media_reference(*url).path;
        entry.rate = rate_of(file);
        auto duration = whole(file, "duration");
        if (!duration) return std::unexpected(duration.error());
        // A negative or missing duration becomes zero, which stands for unknown.
        entry.duration = FrameGrid{entry.rate.value_or(grid_.rate)}.time(
            std::max<std::int64_t>(duration->value_or(0), 0));
        const auto name = text_of(file, "name");
        entry.name = name && !name->empty() ? std::string(document::first_chars(*name, 200))
                                            : file_stem_text(entry.path);
        const xml_node media = child(file, "media");
        const xml_node sample = child(child(media, "video"), "samplecharacteristics");
        entry.width = std::min(count(sample, "width").value_or(0), limits_.max_side);
        entry.height = std::min(count(sample, "height").value_or(0), limits_.max_side);
        std::uint32_t audio = 0;
        xml_node first_audio;
        for (xml_node c = media.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && std::string_view(c.name()) == "audio") {
                if (!first_audio) first_audio = c;
                ++audio;
            }
        // The larger of two counts is used: one audio element with a channelcount of 2 gives 2
        // channels, and four elements with a channelcount of 1 give 4.
        if (const auto channels = count(first_audio, "channelcount");
            channels && *channels >= audio)
            audio = *channels;
        entry.channels = std::min(audio, 64u);
        // A file that has no media element is taken as video; one that has it must list a video
        // child.
        entry.video = !media || child(media, "video");
        files_.emplace(std::string(*id), std::move(entry));
        return {};
    }

    Result read_track(const xml_node& track, TrackKind kind, std::size_t number) {
        auto& list = context_->track_at(kind, number);
        document::Track& made = document::make_mut(list[number]);
        made.locked = switch_of(track, "locked").value_or(false);
        // A missing enabled element does not mute the track; a value other than "true" does.
        if (const auto enabled = switch_of(track, "enabled"); enabled && !*enabled)
            made.muted = true;
        for (xml_node item = track.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            const std::string_view name = item.name();
            // Starts as success, so elements of other names, and generators after their warning,
            // pass the check below.
            Result read;
            if (name == "transitionitem")
                read = add_transition(item, kind, number);
            else if (name == "generatoritem")
                warnings_.add("Generated items such as titles and colour mattes were left out.");
            else if (name == "clipitem")
                read = read_clip(item, kind, number);
            if (!read) return read;
        }
        return {};
    }

    Result add_transition(const xml_node& item, TrackKind kind, std::size_t number) {
        auto span = transition_span(item);
        if (!span) return std::unexpected(span.error());
        if (!*span) return {};
        using document::TransitionType;
        document::Transition t;
        if (kind == TrackKind::Audio) {
            // Audio transitions all become a cross fade; the effect's name is not looked at.
            t.kind.type = TransitionType::CrossFade;
        } else {
            const xml_node effect = child(item, "effect");
            auto text = text_of(effect, "name");
            // The effect's id stands in when its name is missing or empty.
            if (!text || text->empty()) text = text_of(effect, "effectid");
            const std::string lower = ascii_lower(text.value_or(""));
            const auto has = [&](const char* word) {
                return lower.find(word) != std::string::npos;
            };
            // The order of the tests matters where a name holds several words: "fade in fade out
            // dissolve" is a dip to black and "push slide" a push. An effect without a name or id
            // counts as a cross dissolve, and an unknown name is kept in lower case, up to 100
            // characters.
            if (has("white"))
                t.kind.type = TransitionType::DipToWhite;
            else if (has("black") || has("fade in fade out"))
                t.kind.type = TransitionType::DipToBlack;
            else if (lower.empty() || has("dissolve"))
                t.kind.type = TransitionType::CrossDissolve;
            else if (has("wipe"))
                t.kind.type = TransitionType::Wipe;
            else if (has("push"))
                t.kind.type = TransitionType::Push;
            else if (has("slide"))
                t.kind.type = TransitionType::Slide;
            else if (has("iris"))
                t.kind.type = TransitionType::Iris;
            else if (has("zoom"))
                t.kind.type = TransitionType::Zoom;
            else
                t.kind = {TransitionType::Other, std::string(document::first_chars(lower, 100))};
        }
        using document::TransitionAlignment;
        t.alignment = (*span)->alignment == Alignment::Start ? TransitionAlignment::StartAtCut
                      : (*span)->alignment == Alignment::End ? TransitionAlignment::EndAtCut
                                                             : TransitionAlignment::Center;
        // A centred transition from 100 to 125 sits at frame 112 and lasts 25 frames, counted at
        // the sequence's rate.
        t.at = grid_.time((*span)->frame());
        t.duration = grid_.time((*span)->end - (*span)->start);
        t.id = context_->fresh_id();
        auto& track = context_->track_at(kind, number)[number];
        document::make_mut(document::make_mut(track).transitions)
            .push_back(document::share(std::move(t)));
        return {};
    }

    // Step through the item's filters for the effect's parameter; warns of keyframes.
    std::optional<double> filter_value(const xml_node& item, std::string_view effect_id,
                                       std::string_view parameter_id, const char* keyframed) {
        for (xml_node filter = item.first_child(); filter; filter = filter.next_sibling()) {
            if (filter.type() != pugi::node_element || std::string_view(filter.name()) != "filter")
                continue;
            const xml_node effect = child(filter, "effect");
            const auto id = text_of(effect, "effectid");
            // Only the document's side is lowered, so effect_id and parameter_id must be passed in
            // lower case.
            if (!id || ascii_lower(*id) != effect_id) continue;
            for (xml_node parameter = effect.first_child(); parameter;
                 parameter = parameter.next_sibling()) {
                if (parameter.type() != pugi::node_element ||
                    std::string_view(parameter.name()) != "parameter")
                    continue;
                const auto pid = text_of(parameter, "parameterid");
                if (!pid || ascii_lower(*pid) != parameter_id) continue;
                const xml_node keyframe = child(parameter, "keyframe");
                if (keyframe) warnings_.add(keyframed);
                auto text = text_of(parameter, "value");
                if (!text && keyframe) text = text_of(keyframe, "value");
                // The first matching parameter settles the result: if its value is no number the
                // search does not go on to later filters. A parameter with keyframes but no value
                // of its own gives the first keyframe's value.
                return text ? decimal(*text) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    // The same search as filter_value for a parameter that is a word, without the fallback to
    // keyframes or a warning about them.
    std::optional<std::string_view> filter_text(const xml_node& item, std::string_view effect_id,
                                                std::string_view parameter_id) const {
        for (xml_node filter = item.first_child(); filter; filter = filter.next_sibling()) {
            if (filter.type() != pugi::node_element || std::string_view(filter.name()) != "filter")
                continue;
            const xml_node effect = child(filter, "effect");
            const auto id = text_of(effect, "effectid");
            if (!id || ascii_lower(*id) != effect_id) continue;
            for (xml_node parameter = effect.first_child(); parameter;
                 parameter = parameter.next_sibling()) {
                if (parameter.type() != pugi::node_element ||
                    std::string_view(parameter.name()) != "parameter")
                    continue;
                const auto pid = text_of(parameter, "parameterid");
                if (pid && ascii_lower(*pid) == parameter_id) return text_of(parameter, "value");
            }
        }
        return std::nullopt;
    }

    Result read_clip(const xml_node& item, TrackKind kind, std::size_t number) {
        // The neighbours are read first because an edge that lies under a transition has no frame
        // number of its own, and its place must come from that transition.
        auto before = transition_span(element_sibling(item, false));
        if (!before) return std::unexpected(before.error());
        auto after = transition_span(element_sibling(item, true));
        if (!after) return std::unexpected(after.error());
        const auto name_text = text_of(item, "name");
        const std::string name(document::first_chars(name_text ? *name_text : "A clip", 200));
        if (child(item, "sequence")) {
            warnings_.add(name + " is a nested sequence; it was left out.");
            return {};
        }
        const auto file_id = xml_attribute(child(item, "file"), "id");
        // A clip that names no file is skipped without a warning, unlike one whose file id is
        // unknown.
        if (!file_id) return {};
        const auto file = files_.find(std::string(*file_id));
        if (file == files_.end()) {
            warnings_.add(name + " refers to a file that the document does not describe.");
            return {};
        }
        const FileEntry& entry = file->second;
        // The in and out points and the clip's markers are counted at the clip's own rate, while
        // start and end use the sequence's rate through grid_.
        const FrameGrid clip_grid{rate_of(item).value_or(grid_.rate)};
        auto start = whole(item, "start");
        if (!start) return std::unexpected(start.error());
        auto end = whole(item, "end");
        if (!end) return std::unexpected(end.error());
        auto in_value = whole(item, "in");
        if (!in_value) return std::unexpected(in_value.error());
        auto out_value = whole(item, "out");
        if (!out_value) return std::unexpected(out_value.error());
        const std::int64_t in = std::max<std::int64_t>(in_value->value_or(0), 0);
        // A negative start or end, such as -1, means the same as a missing one: the edge is not
        // given.
        const bool given_start = *start && **start >= 0;
        const bool given_end = *end && **end >= 0;
        std::int64_t first = 0;
        std::int64_t offset = 0;
        if (given_start) {
            first = **start;
        } else if (*before) {
            first = (*before)->frame();
            // The clip's material begins at the transition's start but the clip is placed at the
            // cut. After a centred transition from 100 to 120, first is 110 and offset is 10, and
            // source_in is moved on by that much below.
            offset = first - (*before)->start;
        } else {
            return {};
        }
        std::int64_t last = 0;
        if (given_end)
            last = **end;
        else if (*after)
            last = (*after)->frame();
        else
            return {};
        // Drops empty and backward clips, so the length is positive from here on and can be
        // divided by.
        if (!(first < last)) return {};

        const auto speed_value =
            filter_value(item, "timeremap", "speed", "A speed ramp was carried over as one speed.");
        const auto reverse_text = filter_text(item, "timeremap", "reverse");
        // An explicit reverse parameter outweighs the sign of the speed. Without one, a speed of
        // -100 means reverse at normal pace, since the ratio takes the absolute value.
        const bool reverse =
            reverse_text ? ascii_lower(*reverse_text) == "true" : speed_value && *speed_value < 0;
        double speed = 1;
        // The parameter is a percentage, so 200 gives 2. Failing that, the ratio comes from the
        // source and timeline ranges, but only if both edges were given: an edge taken from a
        // transition no longer matches in or out. Otherwise the speed stays 1.
        if (speed_value && *speed_value != 0)
            speed = std::abs(*speed_value) / 100;
        else if (given_start && given_end && *out_value && **out_value > in && last > first)
            speed = double(std::max(in, **out_value) - in) / double(last - first);
        // The lower bound keeps the speed above zero, which the division 1 / speed for clip
        // markers needs.
        speed = std::clamp(speed, 0.01, 1000.0);
        const auto opacity = filter_value(item, "opacity", "opacity",
                                          "Animated opacity was carried over as its first value.");
        const auto level =
            filter_value(item, "audiolevels", "level",
                         "Animated audio levels were carried over as their first value.");

        const MediaPlace place = context_->media_for_path(
            entry.path, entry.name,
            entry.video ? document::MediaKind::Video : document::MediaKind::Audio);
        fill_media(place, entry);
        std::vector<std::string> refs;
        // Takes the first 64 references at most, which bounds the key built for one clip.
        for (xml_node link = item.first_child(); link && refs.size() < 64;
             link = link.next_sibling())
            if (link.type() == pugi::node_element && std::string_view(link.name()) == "link")
                if (const auto ref = text_of(link, "linkclipref")) refs.emplace_back(*ref);
        // Linked clips may list the same partners in different orders. Sorting and dropping
        // repeats gives "c2", "c1" and "c1", "c2" the same key, and so the same link id.
        std::ranges::sort(refs);
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
        std::optional<std::uint64_t> link;
        // One reference alone makes no group, so such a clip gets no link.
        if (refs.size() >= 2) {
            std::string key;
            // The zero byte after each reference keeps the lists apart: "a", "bc" and "ab", "c"
            // would otherwise both become "abc".
            for (const auto& ref : refs) key += ref + '\0';
            const auto [at, added] = links_.try_emplace(std::move(key), 0);
            // The first clip of a group draws the id, and later clips with the same key find it in
            // links_.
            if (added) at->second = context_->fresh_id();
            link = at->second;
        }
        // Clips skipped further up do not count towards the limit.
        if (++clips_ > limits_.max_clips)
            return std::unexpected(base::MediaError::limit("too many clips"));
        const Time position = grid_.time(first);
        document::Clip clip =
            document::Clip::create(context_->fresh_id(), document::MediaSource{place.id}, position,
                                   grid_.time(last) - position);
        clip.name = name;
        clip.speed.ratio = speed;
        clip.speed.reverse = reverse;
        clip.enabled = switch_of(item, "enabled").value_or(true);
        // The offset is in timeline frames, so it is multiplied by the speed to get source time:
        // at speed 2, 10 timeline frames skip 20 frames' length of source.
        clip.source_in = clip_grid.time(in) + scaled(grid_.time(offset), speed);
        clip.link = link;
        if (kind == TrackKind::Audio && level) {
            // The level is a linear gain: 1 gives 0 dB and 0.5 about -6 dB. Zero and negative
            // levels have no logarithm and become -144.
            const double db =
                *level > 0 ? std::clamp(20 * std::log10(*level), -144.0, 24.0) : -144.0;
            document::make_mut(clip.audio).volume_db = document::Param::number(db);
        }
        if (kind == TrackKind::Video && opacity)
            document::make_mut(clip.transform).opacity =
                document::Param::number(std::clamp(*opacity, 0.0, 100.0));
        // Copied now because the clip is moved away by place_clip, and the markers below still
        // need both times.
        const Time clip_start = clip.start;
        const Time source_in = clip.source_in;
        if (auto placed = context_->place_clip(kind, number, std::move(clip)); !placed)
            return std::unexpected(placed.error());
        if (kind != TrackKind::Video) return {};
        for (xml_node marker = item.first_child(); marker; marker = marker.next_sibling()) {
            if (marker.type() != pugi::node_element || std::string_view(marker.name()) != "marker")
                continue;
            auto marker_in = whole(marker, "in");
            if (!marker_in) return std::unexpected(marker_in.error());
            const Time into = clip_grid.time(marker_in->value_or(0)) - source_in;
            // A marker ahead of the clip's first used source frame has no place on the timeline
            // and is skipped.
            if (into < Time{}) continue;
            // Source time is divided by the speed to get timeline time: at speed 2, a marker 4
            // seconds past source_in lands 2 seconds after the clip's start.
            const std::int64_t frame = grid_.frames(clip_start + scaled(into, 1 / speed));
            if (auto read = add_marker(marker, frame, true); !read) return read;
        }
        return {};
    }

    void fill_media(const MediaPlace& place, const FileEntry& entry) {
        auto& list = document::make_mut(project_.timeline.media);
        // A media item with a known duration is left as it is, so later clips of the same file do
        // not overwrite it. The test runs before make_mut, so an item that needs no change is not
        // opened for writing.
        if (list[place.position]->duration != Time{}) return;
        document::MediaItem& item = document::make_mut(list[place.position]);
        item.duration = entry.duration;
        // A rate the item already has is kept, and unknown values (no rate, zero sides) do not
        // replace what is there.
        if (!item.rate && entry.rate) item.rate = entry.rate;
        if (entry.width != 0) item.width = entry.width;
        if (entry.height != 0) item.height = entry.height;
        item.audio_channels = entry.channels;
    }

    // A marker at offset + in; a clip marker at `frame` itself.
    Result add_marker(const xml_node& element, std::int64_t frame, bool placed = false) {
        auto in = whole(element, "in");
        if (!in) return std::unexpected(in.error());
        // A sequence marker without an in point has no position and is dropped without an error. A
        // clip marker already has its frame from the caller.
        if (!*in && !placed) return {};
        auto out = whole(element, "out");
        if (!out) return std::unexpected(out.error());
        const std::int64_t in_frame = in->value_or(0);
        // A negative position is moved to frame 0.
        const Time at = grid_.time(std::max<std::int64_t>(0, placed ? frame : frame + in_frame));
        // Points in 50 and out 60 give 10 frames. A missing out, or one not after in, gives a
        // marker without length.
        const Time duration = *out && **out > in_frame ? grid_.time(**out - in_frame) : Time{};
        return context_->add_marker(at, duration, text_of(element, "name").value_or(""),
                                    text_of(element, "comment").value_or(""), limits_.max_markers);
    }

    document::Project& project_;
    const base::MediaLimits& limits_;
    // Null until read sets it; create_sequence and enter_file run before that and must not use it.
    ImportContext* context_ = nullptr;
    // The rate here is a placeholder until create_sequence stores the sequence's own.
    FrameGrid grid_{{25, 1}};
    // Keyed by the id attribute of the file element and filled completely before the first track
    // is read.
    std::unordered_map<std::string, FileEntry> files_;
    // Maps the sorted, joined clip references of a link group to the id its clips share.
    std::unordered_map<std::string, std::uint64_t> links_;
    std::uint64_t clips_ = 0;
    // Many clips can raise the same message; SortedUnique reports it once, at the price of losing
    // document order.
    Warnings warnings_{Warnings::Order::SortedUnique};
};

}  // namespace

std::expected<TimelineRead, base::MediaError> read_xmeml(document::Project& project,
                                                         std::string_view text,
                                                         const base::MediaLimits& limits) {
    // A new reader for each call, so no files, links or counts carry over from one document to the
    // next.
    return XmemlReader(project, limits).read(text);
}

}  // namespace interchange
