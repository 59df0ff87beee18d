/*
 * Reads an FCPXML document into a new sequence of a project. While the text is parsed, a visitor
 * notes the resource lists, projects and sequences; formats and assets are then stored by id, the
 * sequence is created, and its spine is walked recursively to place clips, titles, transitions and
 * markers. Resources have to be read first, because the sequence and its clips look them up. The
 * recursion hands down the sequence time where an element begins and the start of its own time,
 * from which its children's offsets count. An error stops the walk and is passed back up as
 * std::unexpected, while smaller losses are gathered as warnings.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "document/edit/edit_error.hpp"
#include "document/text_length.hpp"
#include "interchange/fcpxml.hpp"
#include "interchange/file_url.hpp"
#include "interchange/import_context.hpp"
#include "timeline_text.hpp"
#include "xml_document.hpp"

namespace interchange {

using base::Time;
using document::TrackKind;
using pugi::xml_node;

namespace {

using Result = std::expected<void, base::MediaError>;

// The bound on either side of 0 for the lane written on one element. Lanes become track indexes,
// so the number in the file must not be taken unbounded. Nested lanes are added up and can exceed
// it.
constexpr std::int64_t max_lane = 256;

struct Format {
    // Empty when frameDuration is missing or out of range; the format's size is still used then.
    std::optional<document::FrameRate> rate;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct Asset {
    std::filesystem::path path;
    std::string name;
    // Kept as an id and looked up when media is filled in, so a format may stand after the asset
    // that names it.
    std::optional<std::string> format;
    // Where the media's own time begins. Clip starts count on that same clock, so read_clip
    // subtracts it to get a position in the file.
    Time start;
    Time duration;
    std::uint32_t channels = 0;
    bool video = false;
    bool audio = false;
};

// What a clip element asks for of its asset. It can narrow the asset's own video and audio flags
// but not add to them.
enum class Wanted { Video, Audio, Both };

// A stretch of the sequence's time, [start, end).
struct Span {
    Time start;
    Time end;
};

// t times a speed ratio, to the microsecond.
Time scaled(Time t, double ratio) {
    // Ratio 1 returns the exact rational time instead of sending it through floating point and
    // rounding it.
    return ratio == 1.0 ? t : document::microsecond_time(t.seconds() * ratio);
}

// An unsigned 32-bit decimal, a leading "+" allowed; 0 when missing or invalid.
std::uint32_t read_count(std::optional<std::string_view> text) {
    if (!text) return 0;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text has to be used up to its end, so "1920px" gives 0, as do a minus sign and a value past
    // 32 bits.
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

// A signed decimal, an optional sign, in 64 bits.
std::optional<std::int64_t> read_lane(std::string_view text) {
    // from_chars takes a leading minus but no plus, hence the strip. Trailing text or overflow
    // gives nothing, which is kept apart from lane 0.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "inf" and "nan" are numbers to from_chars, so a caller has to test the range or std::isfinite
// before using the value.
std::optional<double> read_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Touches A to Z alone, so the bytes of other UTF-8 characters stay intact and no locale plays a
// part.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The first element of that name inside a clip element that belongs to the clip itself: not
// inside a connected item (one with a lane) or a marker.
xml_node own_element(const xml_node& clip, std::string_view name) {
    return first_descendant(
        clip, [name](const xml_node& n) { return is_element(n, name); },
        [](const xml_node& n) {
            // Without this stop, the volume or blend of a connected clip would be taken for that
            // of the clip it hangs on.
            return xml_attribute(n, "lane") || is_element(n, "marker") ||
                   is_element(n, "chapter-marker");
        });
}

// The first matching word decides, so the order of the tests matters: a name holding both "black"
// and "white" becomes a dip to black. A missing name counts as a cross dissolve.
document::TransitionKind transition_kind(std::string_view name) {
    using T = document::TransitionType;
    const std::string lower = ascii_lower(name);
    const auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    if (lower.empty() || has("dissolve")) return {T::CrossDissolve, {}};
    if (has("color") || has("black")) return {T::DipToBlack, {}};
    if (has("white")) return {T::DipToWhite, {}};
    if (has("wipe")) return {T::Wipe, {}};
    if (has("push")) return {T::Push, {}};
    if (has("slide")) return {T::Slide, {}};
    if (has("zoom")) return {T::Zoom, {}};
    if (has("iris") || has("circle")) return {T::Iris, {}};
    // Keeps the name as spelled in the file, not the lowered copy, cut to 100 characters.
    return {T::Other, std::string(document::first_chars(name, 100))};
}

// Serves one read. Besides the resource tables it holds state of the walk: the import context, the
// running counts, and the window and lane of the clip story being read, which read_story sets and
// puts back.
class FcpxmlReader {
  public:
    FcpxmlReader(document::Project& project, const base::MediaLimits& limits)
        : project_(project), limits_(limits) {}

    std::expected<TimelineRead, base::MediaError> read(std::string_view text) && {
        if (auto size = limits_.check_text_size(text.size()); !size)
            return std::unexpected(size.error());
        // Owns the tree behind the nodes and attribute texts used below, so it has to live until
        // the walk is over.
        pugi::xml_document document;
        OutlineVisitor visitor;
        if (auto parsed = parse_xml(document, text, limits_, &visitor); !parsed)
            return std::unexpected(parsed.error());
        const xml_node root = document.document_element();
        if (!is_element(root, "fcpxml"))
            return std::unexpected(base::MediaError::parse("not an FCPXML document"));
        const Outline& outline = visitor.outline;
        if (auto resources = read_resources(outline.resource_lists); !resources)
            return std::unexpected(resources.error());
        // A sequence inside a project is preferred; one found elsewhere serves when no project
        // holds any.
        const xml_node sequence =
            outline.project_sequence ? outline.project_sequence : outline.first_sequence;
        if (!sequence) return std::unexpected(base::MediaError::parse("the file has no project"));
        auto context = start(sequence, outline.projects);
        if (!context) return std::unexpected(context.error());
        // Points at a local variable, so methods that use context_ may run only from here until
        // finish.
        context_ = &*context;
        if (const xml_node spine = first_descendant(
                sequence, [](const xml_node& n) { return is_element(n, "spine"); })) {
            // The spine begins at sequence time 0, and its children's offsets count from tcStart:
            // with tcStart 3600 s, an offset of 3605 s lands at 5 s. A sequence without a spine is
            // imported with no items.
            if (auto read = read_children(spine, Time{}, tc_start_, 0); !read)
                return std::unexpected(read.error());
        }
        const std::uint64_t id = std::move(*context).finish();
        return TimelineRead{id, std::move(warnings_).take()};
    }

  private:
    static std::expected<Time, base::MediaError> time_or(std::optional<std::string_view> text,
                                                         Time fallback) {
        // A missing attribute takes the fallback, while one that is present but does not parse is
        // an error that ends the import.
        if (!text) return fallback;
        return base::parse_time(*text);
    }

    std::expected<Time, base::MediaError> time_of(const xml_node& node, std::string_view name,
                                                  Time fallback) const {
        return time_or(xml_attribute(node, name), fallback);
    }

    // What the document holds, found in one walk of its elements.
    struct Outline {
        std::vector<xml_node> resource_lists;
        // Used for the warning about further projects; it plays no part in choosing the sequence.
        std::size_t projects = 0;
        xml_node first_sequence;
        xml_node project_sequence;  // the first sequence inside a project
    };

    // The outline of the elements met in the parse's walk of the tree.
    class OutlineVisitor final : public XmlElementVisitor {
      public:
        void element(const xml_node& n, int level) override {
            // Elements come in document order, so one at the same or a higher level means the
            // remembered project has closed. With a project at level 2, a sequence at level 3 is
            // inside it, and the next element at level 2 takes it off the stack.
            while (!open_projects_.empty() && open_projects_.back() >= level)
                open_projects_.pop_back();
            const std::string_view name = local_name(n.name());
            if (name == "resources") {
                outline.resource_lists.push_back(n);
            } else if (name == "project") {
                ++outline.projects;
                open_projects_.push_back(level);
            } else if (name == "sequence") {
                if (!outline.first_sequence) outline.first_sequence = n;
                // The stack is non-empty exactly while the walk is inside a project. The first hit
                // is kept.
                if (!outline.project_sequence && !open_projects_.empty())
                    outline.project_sequence = n;
            }
        }

        Outline outline;

      private:
        std::vector<int> open_projects_;  // the levels of the projects around the element
    };

    // Looks at direct children of each list and skips those without an id, as nothing could refer
    // to them. When an id repeats, the later entry replaces the earlier one.
    Result read_resources(const std::vector<xml_node>& lists) {
        for (const xml_node& list : lists)
            for (const xml_node child : list.children()) {
                if (child.type() != pugi::node_element) continue;
                const auto id = xml_attribute(child, "id");
                if (!id) continue;
                if (is_element(child, "format")) {
                    auto format = read_format(child);
                    if (!format) return std::unexpected(format.error());
                    formats_.insert_or_assign(std::string(*id), *format);
                } else if (is_element(child, "asset")) {
                    auto asset = read_asset(child);
                    if (!asset) return std::unexpected(asset.error());
                    assets_.insert_or_assign(std::string(*id), std::move(*asset));
                }
            }
        return {};
    }

    std::expected<Format, base::MediaError> read_format(const xml_node& node) const {
        Format format;
        format.width = read_count(xml_attribute(node, "width"));
        format.height = read_count(xml_attribute(node, "height"));
        if (const auto text = xml_attribute(node, "frameDuration")) {
            auto duration = base::parse_time(*text);
            if (!duration) return std::unexpected(duration.error());
            const Time d = *duration;
            // Makes sure both parts fit 32 bits before they are narrowed below; the lower bound
            // also turns away zero and negative durations.
            if (d.num >= 1 && d.num <= 4294967295 && d.den <= 4294967295) {
                // The rate is the frame duration turned upside down: 1001/30000 s gives 30000/1001
                // frames per second.
                const document::FrameRate rate{std::uint32_t(d.den), std::uint32_t(d.num)};
                // A rate outside this range is left empty rather than reported as an error.
                if (rate.fps() >= 0.01 && rate.fps() <= 1000) format.rate = rate;
            }
        }
        return format;
    }

    std::expected<Asset, base::MediaError> read_asset(const xml_node& node) const {
        Asset asset;
        std::optional<std::string_view> src = xml_attribute(node, "src");
        // The path may stand on the asset itself or on a media-rep inside it; the asset's own src
        // wins, then the first media-rep that has one.
        if (!src)
            if (const xml_node rep = first_descendant(node, [](const xml_node& n) {
                    return is_element(n, "media-rep") && xml_attribute(n, "src");
                }))
                src = xml_attribute(rep, "src");
        if (src) asset.path = media_reference(*src).path;
        const auto name = xml_attribute(node, "name");
        // A missing name is replaced by the stem of the file, so clips without a name of their own
        // still get one from here.
        asset.name = name ? std::string(*name) : file_stem_text(asset.path);
        if (const auto format = xml_attribute(node, "format")) asset.format = std::string(*format);
        auto start = time_of(node, "start", Time{});
        if (!start) return std::unexpected(start.error());
        auto duration = time_of(node, "duration", Time{});
        if (!duration) return std::unexpected(duration.error());
        asset.start = *start;
        asset.duration = *duration;
        // Any value but "1", and a missing attribute, means the asset has no picture; the same
        // holds for sound below.
        asset.video = xml_attribute(node, "hasVideo") == "1";
        asset.audio = xml_attribute(node, "hasAudio") == "1";
        asset.channels = read_count(xml_attribute(node, "audioChannels"));
        return asset;
    }

    // Needs the formats already read. Creates the sequence and its context and sets tc_start_,
    // which read then uses to place the spine.
    std::expected<ImportContext, base::MediaError> start(const xml_node& sequence,
                                                         std::size_t projects) {
        std::string name = "Imported sequence";
        for (xml_node at = sequence.parent(); at; at = at.parent())
            if (is_element(at, "project")) {
                if (const auto text = xml_attribute(at, "name")) name = std::string(*text);
                // Stops at the nearest project even if it has no name; the default name stays in
                // that case.
                break;
            }
        document::VideoFormat video;
        video.width = 1920;
        video.height = 1080;
        video.rate = {25, 1};
        if (const auto id = xml_attribute(sequence, "format"))
            if (const auto found = formats_.find(std::string(*id)); found != formats_.end()) {
                video.width = std::max(found->second.width, 16u);
                video.height = std::max(found->second.height, 16u);
                // A format without a usable rate falls back to 25 fps, the same as a sequence
                // without a known format.
                video.rate = found->second.rate.value_or(document::FrameRate{25, 1});
            }
        if (auto size = limits_.check_frame_size(video.width, video.height); !size)
            return std::unexpected(size.error());
        // The DF mark counts only at rates such as 30000/1001 and 60000/1001; at 25/1 or
        // 24000/1001 it is ignored.
        video.drop_frame = xml_attribute(sequence, "tcFormat") == "DF" && video.rate.den == 1001 &&
                           video.rate.num % 30000 == 0;
        auto tc_start = time_of(sequence, "tcStart", Time{});
        if (!tc_start) return std::unexpected(tc_start.error());
        tc_start_ = *tc_start;
        document::Sequence s =
            document::Sequence::create(document::edit::fresh_id(project_.timeline.next_id),
                                       std::string(document::first_chars(name, 200)), video);
        // The start time becomes the frame number of the sequence's first frame: 3600 s at 25 fps
        // is 90000.
        s.start_frame = base::time_to_frames(video.rate.num, video.rate.den, tc_start_, true);
        if (auto rate = xml_attribute(sequence, "audioRate")) {
            std::string_view digits = *rate;
            // "48k" and "48000" both give 48000, and "44.1k" gives 44100. The k has to come off
            // before parsing, since read_decimal refuses trailing text.
            const bool kilo = digits.ends_with('k');
            while (digits.ends_with('k')) digits.remove_suffix(1);
            if (auto value = read_decimal(digits)) {
                const double hz = kilo ? *value * 1000 : *value;
                // A rate outside the range, or one that is not a number and so fails both
                // comparisons, leaves the sequence's default in place.
                if (hz >= 8000 && hz <= 192000) s.audio.sample_rate = std::uint32_t(hz);
            }
        }
        if (projects >= 2)
            warnings_.add("The file holds " + std::to_string(projects) +
                          " projects; the first one was imported.");
        ImportContext context(std::move(s), project_);
        // Asks for the first track of both kinds before anything is placed, whatever the spine
        // turns out to hold.
        context.track_at(TrackKind::Video, 0);
        context.track_at(TrackKind::Audio, 0);
        return context;
    }

    // The element after `at` in document order below root, or an empty node.
    static xml_node next_element(const xml_node& root, xml_node at) {
        // Goes down first, then to the following siblings, then up to the parent's siblings. The
        // climb ends at root, so the search does not leave that subtree.
        if (const xml_node inner = first_descendant(at, [](const xml_node&) { return true; }))
            return inner;
        while (at && at != root) {
            for (xml_node sibling = at.next_sibling(); sibling; sibling = sibling.next_sibling())
                if (sibling.type() == pugi::node_element) return sibling;
            at = at.parent();
        }
        return {};
    }

    // A lane attribute of a container or a connected child: nothing when missing or no number.
    std::expected<std::optional<std::int64_t>, base::MediaError> lane_of(
        const xml_node& node) const {
        const auto text = xml_attribute(node, "lane");
        if (!text) return std::nullopt;
        const auto lane = read_lane(*text);
        // Text that is no number is treated like a missing lane, so the item counts as not
        // connected; a number out of range ends the import instead.
        if (!lane) return std::nullopt;
        if (*lane > max_lane || *lane < -max_lane)
            return std::unexpected(base::MediaError::limit("a lane number is out of range"));
        return lane;
    }

    // Reads the children of a spine. base is the sequence time where the container begins and
    // container_start the time its own clock shows there: with base 10 s and container_start 3600
    // s, an offset of 3602 s lands at 12 s.
    Result read_children(const xml_node& container, Time base, Time container_start,
                         std::int64_t lane) {
        const auto position_at =
            [&](std::optional<std::string_view> offset_text) -> std::expected<Time, base::MediaError> {
            // A child without an offset is put at the container's beginning, not after the child
            // before it.
            if (!offset_text) return base;
            auto offset = base::parse_time(*offset_text);
            if (!offset) return std::unexpected(offset.error());
            return base + (*offset - container_start);
        };
        const auto position_of = [&](const xml_node& child) {
            return position_at(xml_attribute(child, "offset"));
        };
        // The story items around the transitions, found in one pass: `after` is the first one
        // past the child once a transition looked for it, `before` the last one before it.
        xml_node before, after;
        bool looked_ahead = false;
        for (xml_node child = container.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The walk has reached the item found ahead, so it no longer lies after a coming
            // transition and the next one has to search again.
            if (looked_ahead && child == after) looked_ahead = false;
            const ItemAttributes attributes = item_attributes(child);
            auto position = position_at(attributes.offset);
            if (!position) return std::unexpected(position.error());
            const std::string_view name = local_name(child.name());
            const bool transition = name == "transition";
            if (transition) {
                // Several transitions in a row share one search, which keeps the whole pass linear
                // in the number of children.
                if (!looked_ahead) {
                    after = child.next_sibling();
                    while (after && !is_story(after)) after = after.next_sibling();
                    looked_ahead = true;
                }
                // The neighbours are handed over as nodes and their times worked out only when a
                // transition needs them.
                auto cut = cut_between(before, after, position_of);
                if (!cut) return std::unexpected(cut.error());
                if (auto read = read_transition(child, *position, lane, *cut); !read) return read;
            } else if (auto read = read_element(child, name, attributes, *position, lane); !read) {
                return read;
            }
            // Connected items are passed over because they do not take up room on the storyline,
            // so their ends are no cuts.
            if (!transition && !attributes.lane) before = child;
        }
        return {};
    }

    // An item of the storyline itself: neither a transition nor connected on a lane.
    static bool is_story(const xml_node& n) {
        return n.type() == pugi::node_element && !is_element(n, "transition") &&
               !xml_attribute(n, "lane");
    }

    // The cut a transition of a storyline covers: where the story item after it starts, else
    // where the one before it ends; nothing when it stands alone.
    template <class PositionOf>
    std::expected<std::optional<Time>, base::MediaError> cut_between(const xml_node& before,
                                                                     const xml_node& after,
                                                                     PositionOf position_of) const {
        // The next item's start is preferred. For the last transition, an item at 3 s lasting 5 s
        // gives a cut at 8 s.
        if (after) return position_of(after);
        if (!before) return std::nullopt;
        auto start = position_of(before);
        if (!start) return std::unexpected(start.error());
        auto duration = time_of(before, "duration", Time{});
        if (!duration) return std::unexpected(duration.error());
        return *start + *duration;
    }

    // Places a transition for which read_children has looked up the cut.
    Result read_transition(const xml_node& e, Time at, std::int64_t lane, std::optional<Time> cut) {
        auto duration = time_of(e, "duration", Time{});
        if (!duration) return std::unexpected(duration.error());
        // The start is parsed for its error alone; the value has no use here.
        if (auto start = time_of(e, "start", Time{}); !start) return std::unexpected(start.error());
        return add_transitions(e, at, *duration, lane, cut);
    }

    // The texts of an item's timing and lane attributes.
    struct ItemAttributes {
        // Views into the parsed document's text, valid as long as the document.
        std::optional<std::string_view> offset, duration, start, lane;
    };

    static ItemAttributes item_attributes(const xml_node& e) {
        const auto [offset, duration, start, lane] =
            xml_attributes(e, {"offset", "duration", "start", "lane"});
        return {offset, duration, start, lane};
    }

    // For callers that have not fetched the name and attributes yet; read_children has them at
    // hand and calls the other overload directly.
    Result read_element(const xml_node& e, Time at, std::int64_t lane) {
        return read_element(e, local_name(e.name()), item_attributes(e), at, lane);
    }

    // An element of that local name and those attributes.
    Result read_element(const xml_node& e, std::string_view name, const ItemAttributes& attributes,
                        Time at, std::int64_t lane) {
        auto duration = time_or(attributes.duration, Time{});
        if (!duration) return std::unexpected(duration.error());
        auto start = time_or(attributes.start, Time{});
        if (!start) return std::unexpected(start.error());
        // Starts out as success, so an element of a kind not named below makes nothing itself but
        // still has its connected items read at the end.
        Result made;
        if (name == "asset-clip" || name == "video" || name == "audio") {
            if (const auto ref = xml_attribute(e, "ref")) {
                const auto enable = xml_attribute(e, "srcEnable");
                Wanted wanted = name == "video"   ? Wanted::Video
                                : name == "audio" ? Wanted::Audio
                                                  : Wanted::Both;
                // srcEnable overrides the element's name, except that "audio" on a video element
                // is ignored.
                if (enable == "video")
                    wanted = Wanted::Video;
                else if (enable == "audio" && name != "video")
                    wanted = Wanted::Audio;
                made = read_clip(e, *ref, at, *start, *duration, lane, wanted);
            }
        } else if (name == "clip") {
            made = read_story(e, at, *start, *duration, lane);
        } else if (name == "title") {
            // A title without length is not made, yet items connected to it are still read.
            if (Time{} < *duration) made = read_title(e, at, *duration, lane);
        } else if (name == "spine") {
            auto own = lane_of(e);
            if (!own) return std::unexpected(own.error());
            // Returns at once: the children have just been read, and read_connected would visit
            // those with a lane a second time.
            return read_children(e, at, *start, lane + own->value_or(0));
        } else if (name == "mc-clip" || name == "ref-clip" || name == "multicam" ||
                   name == "sync-clip") {
            xml_node spine;
            // Looks for a spine among the direct children only. With one, the clip's content is
            // read in place; without one, a warning stands for it.
            for (const xml_node child : e.children())
                if (is_element(child, "spine")) {
                    spine = child;
                    break;
                }
            if (spine) {
                made = read_children(spine, at, *start, lane);
            } else {
                const auto own_name = xml_attribute(e, "name");
                warnings_.add(std::string(own_name ? *own_name : name) +
                              " is a compound or multicam clip; it was left out.");
            }
        } else if (name == "transition") {
            // Reached for transitions outside a plain storyline, where no neighbours are known;
            // without a cut they are centred on their middle.
            return add_transitions(e, at, *duration, lane, std::nullopt);
        } else if (name == "marker" || name == "chapter-marker") {
            return add_marker(e, at, *duration);
        }
        if (!made) return made;
        // Runs after the element itself, so a clip is placed before the items connected to it.
        return read_connected(e, at, *start, lane);
    }

    // The story of a clip element: its children without a lane, each at its own offset, playing
    // only within the clip's window of its own time, [start, start + duration), and shown on the
    // clip's lane with everything anchored to them.
    Result read_story(const xml_node& e, Time at, Time start, Time duration, std::int64_t lane) {
        // The outer window and lane are kept here because clips can be nested; the inner story
        // must not change what the rest of the outer one sees.
        const std::optional<Span> outer = window_;
        const std::optional<std::int64_t> outer_lane = story_lane_;
        window_ = Span{at, at + duration};
        if (outer)
            window_ =
                Span{std::max(outer->start, window_->start), std::min(outer->end, window_->end)};
        story_lane_ = lane;
        Result read;
        for (const xml_node child : e.children()) {
            // Connected children and markers are left to read_connected, which read_element calls
            // once the story is done; reading them here too would add them twice.
            if (child.type() != pugi::node_element || xml_attribute(child, "lane") ||
                is_element(child, "marker") || is_element(child, "chapter-marker"))
                continue;
            auto offset = time_of(child, "offset", start);
            if (!offset) {
                // Breaks instead of returning, so that the window and lane are put back on the
                // error path as well.
                read = std::unexpected(offset.error());
                break;
            }
            // For a clip at 10 s with start 100 s and duration 4 s, a child at offset 98 s begins
            // at 8 s. If it lasts 5 s, the window [10, 14) leaves 10 to 13 s of it.
            if (read = read_element(child, at + (*offset - start), lane); !read) break;
        }
        window_ = outer;
        story_lane_ = outer_lane;
        return read;
    }

    // The part of [at, at + duration) inside the window of the story being read, if any.
    std::optional<Span> visible(Time at, Time duration) const {
        Span span{at, at + duration};
        if (window_)
            span = Span{std::max(span.start, window_->start), std::min(span.end, window_->end)};
        // Rejects a span without length as well as one wholly outside the window.
        if (!(span.start < span.end)) return std::nullopt;
        return span;
    }

    Result read_connected(const xml_node& e, Time at, Time start, std::int64_t lane) {
        for (xml_node child = e.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (is_element(child, "marker") || is_element(child, "chapter-marker")) {
                // A marker is placed by its start, which counts on the clip's own clock: for a
                // clip at 10 s with start 100 s, a marker at 103 s lands at 13 s. It needs no
                // lane.
                auto own = time_of(child, "start", start);
                if (!own) return std::unexpected(own.error());
                if (auto read = read_element(child, at + (*own - start), lane); !read) return read;
                continue;
            }
            auto own_lane = lane_of(child);
            if (!own_lane) return std::unexpected(own_lane.error());
            // A child without a lane is not connected; it belongs to the clip's story or its
            // settings.
            if (!*own_lane) continue;
            auto offset = time_of(child, "offset", start);
            if (!offset) return std::unexpected(offset.error());
            const Time position = at + (*offset - start);
            // Inside a clip's story everything goes on the lane of that clip. Elsewhere lanes add
            // up: lane 1 on an item in lane 1 is lane 2.
            const std::int64_t child_lane = story_lane_ ? *story_lane_ : lane + **own_lane;
            // Calls read_children directly because child_lane already includes the spine's own
            // lane; through read_element it would be added a second time.
            if (is_element(child, "spine")) {
                // A connected storyline counts its children's offsets from its own start.
                auto spine_start = time_of(child, "start", Time{});
                if (!spine_start) return std::unexpected(spine_start.error());
                if (auto read = read_children(child, position, *spine_start, child_lane); !read)
                    return read;
            } else if (auto read = read_element(child, position, child_lane); !read) {
                return read;
            }
        }
        return {};
    }

    // Called before a clip is placed, so the limit holds at the moment of adding. A clip with
    // picture and sound counts twice.
    Result count_clip() {
        if (++clips_ > limits_.max_clips)
            return std::unexpected(base::MediaError::limit("too many clips"));
        return {};
    }

    static std::size_t video_index(std::int64_t lane) {
        // Lanes below 0 share the first video track with lane 0.
        return std::size_t(std::max<std::int64_t>(lane, 0));
    }

    // Makes up to two clips from one element, picture and sound, out of the asset that ref names.
    // The full duration decides the source position, the visible part what is placed.
    Result read_clip(const xml_node& e, std::string_view ref, Time at, Time start, Time duration,
                     std::int64_t lane, Wanted wanted) {
        if (!(Time{} < duration)) return {};
        const std::optional<Span> shown = visible(at, duration);
        // Tested before the asset is looked up, so a clip hidden by its story's window adds no
        // media and no warning.
        if (!shown) return {};
        const auto found = assets_.find(std::string(ref));
        if (found == assets_.end()) {
            warnings_.add("A clip refers to media " + std::string(ref) +
                          " that the file does not describe.");
            return {};
        }
        const Asset& asset = found->second;
        // The media is entered even when the asset has neither of the wanted parts and no clip
        // follows.
        const MediaPlace place = context_->media_for_path(
            asset.path, asset.name,
            asset.video ? document::MediaKind::Video : document::MediaKind::Audio);
        fill_media(place, asset);
        const bool video = asset.video && wanted != Wanted::Audio;
        const bool audio = asset.audio && wanted != Wanted::Video;
        std::optional<std::uint64_t> link;
        // One id shared by picture and sound ties the two clips together; a single part gets no
        // link.
        if (video && audio) link = context_->fresh_id();

        const xml_node volume_node = own_element(e, "adjust-volume");
        double volume = 0;
        if (volume_node)
            if (auto amount = xml_attribute(volume_node, "amount")) {
                // "-6dB" is read as -6. Text that is still no finite number leaves the volume at
                // 0, which means unchanged.
                std::string_view text = *amount;
                while (text.ends_with("dB")) text.remove_suffix(2);
                if (const auto value = read_decimal(text); value && std::isfinite(*value))
                    volume = std::clamp(*value, -144.0, 24.0);
            }
        const xml_node blend_node = own_element(e, "adjust-blend");
        double opacity = 100;
        if (blend_node)
            if (auto amount = xml_attribute(blend_node, "amount"))
                if (const auto value = read_decimal(*amount); value && std::isfinite(*value))
                    opacity = std::clamp(*value * 100, 0.0, 100.0);
        document::Speed speed;
        bool frozen = false;
        if (const xml_node map = own_element(e, "timeMap")) {
            auto s = map_speed(map);
            if (!s) return std::unexpected(s.error());
            // Compares an optional with a number, which is false when it is empty. The next test
            // asks only whether there is a value, so zero has to be caught here first.
            if (*s == 0.0) {
                frozen = true;
            } else if (*s) {
                // The sign moves into the reverse flag and the size is limited: -2 becomes ratio 2
                // in reverse.
                speed.ratio = std::clamp(std::abs(**s), 0.01, 1000.0);
                speed.reverse = **s < 0;
            } else {
                warnings_.add("A speed ramp was carried over as normal speed.");
            }
        }
        if (own_element(e, "adjust-crop") || own_element(e, "adjust-transform"))
            warnings_.add("Position, size, rotation and crop changes were not carried over.");
        const auto name = xml_attribute(e, "name");
        // Only an explicit "0" switches the clip off; a missing attribute leaves it on.
        const bool enabled = xml_attribute(e, "enabled") != "0";
        // Called once per part, so picture and sound get ids of their own while everything else is
        // the same.
        const auto make = [&] {
            document::Clip clip =
                document::Clip::create(context_->fresh_id(), document::MediaSource{place.id},
                                       shown->start, shown->end - shown->start);
            clip.name = name ? std::string(document::first_chars(*name, 200)) : asset.name;
            const Time source_in =
                start - asset.start + (frozen ? Time{} : scaled(shown->start - at, speed.ratio));
            clip.source_in = source_in < Time{} ? Time{} : source_in;
            // A constant remap holds one source time for the whole clip. It uses the in point
            // after the cut to zero, so it is not negative.
            if (frozen) clip.time_remap = document::Param::number(clip.source_in.seconds());
            clip.speed = speed;
            clip.enabled = enabled;
            clip.link = link;
            // Values at their default are skipped, so the clip's audio and transform parts are
            // touched only when something differs.
            if (volume != 0)
                document::make_mut(clip.audio).volume_db = document::Param::number(volume);
            if (opacity != 100)
                document::make_mut(clip.transform).opacity = document::Param::number(opacity);
            return clip;
        };
        if (video) {
            if (auto counted = count_clip(); !counted) return counted;
            if (auto placed = context_->place_clip(TrackKind::Video, video_index(lane), make());
                !placed)
                return std::unexpected(placed.error());
        }
        if (audio) {
            if (auto counted = count_clip(); !counted) return counted;
            // Sound in negative lanes goes to the track of that distance, -2 to index 2; from lane
            // 0 upwards it goes to index 0.
            const std::size_t index = lane < 0 ? std::size_t(-lane) : 0;
            if (auto placed = context_->place_clip(TrackKind::Audio, index, make()); !placed)
                return std::unexpected(placed.error());
        }
        return {};
    }

    // The ratio of a two-point time map, 0 for one that holds a frame, or nothing for any
    // other map.
    std::expected<std::optional<double>, base::MediaError> map_speed(const xml_node& map) const {
        // The ratio is source time over sequence time. Points (0, 0) and (10, 5) give 0.5, (0, 5)
        // and (10, 5) give 0 for a freeze, and (0, 10) and (10, 0) give -1.
        std::vector<std::pair<Time, Time>> points;
        for (const xml_node point : map.children()) {
            if (!is_element(point, "timept") || !xml_attribute(point, "time") ||
                !xml_attribute(point, "value"))
                continue;
            auto time = base::parse_time(*xml_attribute(point, "time"));
            if (!time) return std::unexpected(time.error());
            auto value = base::parse_time(*xml_attribute(point, "value"));
            if (!value) return std::unexpected(value.error());
            points.emplace_back(*time, *value);
        }
        // Demanding a rise in time also keeps the division below from having a zero divisor.
        if (points.size() != 2 || !(points[0].first < points[1].first)) return std::nullopt;
        const double s = (points[1].second - points[0].second).seconds() /
                         (points[1].first - points[0].first).seconds();
        if (!std::isfinite(s)) return std::nullopt;
        return s;
    }

    void fill_media(const MediaPlace& place, const Asset& asset) {
        auto& list = document::make_mut(project_.timeline.media);
        // An item with a duration is taken as described already, by the project or by an earlier
        // clip of the same asset, and is left as it is.
        if (list[place.position]->duration != Time{}) return;
        document::MediaItem& item = document::make_mut(list[place.position]);
        item.duration = asset.duration < Time{} ? Time{} : asset.duration;
        const Format* format = nullptr;
        if (asset.format)
            if (const auto found = formats_.find(*asset.format); found != formats_.end())
                format = &found->second;
        if (format) {
            // Fills the rate in only where the item has none; the sizes below are set whenever the
            // format gives them.
            if (!item.rate && format->rate) item.rate = format->rate;
            if (format->width != 0) item.width = std::min(format->width, 16384u);
            if (format->height != 0) item.height = std::min(format->height, 16384u);
        }
        item.audio_channels = std::min(asset.channels, 64u);
    }

    // Builds a title clip from the text runs inside the element, cut to the visible span as media
    // clips are.
    Result read_title(const xml_node& e, Time at, Time duration, std::int64_t lane) {
        const std::optional<Span> shown = visible(at, duration);
        if (!shown) return {};
        std::string text;
        for (xml_node style =
                 first_descendant(e, [](const xml_node& n) { return is_element(n, "text-style"); });
             style; style = next_in(e, style, "text-style"))
            if (is_element(style.parent(), "text"))
                for (const xml_node child : style.children())
                    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                        // Adds the first text node of the run. Runs are joined with nothing
                        // between them, so "Hel" and "lo" give "Hello".
                        text += child.value();
                        break;
                    }
        base::JsonObject fields;
        fields.insert("text", base::JsonValue(text));
        const auto name = xml_attribute(e, "name");
        // The source keeps the full name, while the clip's name is cut to 200 characters.
        if (name) fields.insert("name", base::JsonValue(std::string(*name)));
        document::Clip clip =
            document::Clip::create(context_->fresh_id(), document::TitleSource{std::move(fields)},
                                   shown->start, shown->end - shown->start);
        clip.name = name ? std::string(document::first_chars(*name, 200)) : "Title";
        if (auto counted = count_clip(); !counted) return counted;
        if (auto placed =
                context_->place_clip(TrackKind::Video, video_index(lane), std::move(clip));
            !placed)
            return std::unexpected(placed.error());
        return {};
    }

    // The next element of that name after `at` inside `scope`, in document order.
    static xml_node next_in(const xml_node& scope, xml_node at, std::string_view name) {
        // Walks on from the previous hit instead of starting over, and ends at the border of
        // scope.
        for (xml_node next = next_element(scope, at); next; next = next_element(scope, next))
            if (is_element(next, name)) return next;
        return {};
    }

    // A transition from `at` lasting `duration`, at its cut when it has one (starting, ending or
    // centred on it), else centred on its middle.
    Result add_transitions(const xml_node& e, Time at, Time duration, std::int64_t lane,
                           std::optional<Time> cut) {
        const std::size_t index = video_index(lane);
        // Tested before track_at is asked for a track of that index further down.
        if (index > last_clip_track)
            return std::unexpected(base::MediaError::limit("too many tracks"));
        // Each makes two transitions, so they are bounded as clips are.
        if (++transitions_ > limits_.max_clips)
            return std::unexpected(base::MediaError::limit("too many transitions"));
        const auto name = xml_attribute(e, "name");
        using document::TransitionAlignment;
        const Time middle =
            at + Time::normalize(__int128{duration.num}, __int128{duration.den} * 2);
        const Time edit = cut.value_or(middle);
        const TransitionAlignment alignment =
            edit == at && edit != middle              ? TransitionAlignment::StartAtCut
            : edit == at + duration && edit != middle ? TransitionAlignment::EndAtCut
                                                      : TransitionAlignment::Center;
        const auto add = [&](TrackKind kind, std::size_t i, document::TransitionKind type) {
            document::Transition t;
            t.id = context_->fresh_id();
            t.kind = std::move(type);
            // The position stored is the cut, not the beginning of the transition; duration and
            // alignment tell how it lies around it.
            t.at = edit;
            t.duration = duration;
            t.alignment = alignment;
            auto& track = context_->track_at(kind, i)[i];
            document::make_mut(document::make_mut(track).transitions)
                .push_back(document::share(std::move(t)));
        };
        add(TrackKind::Video, index, transition_kind(name.value_or("")));
        // The matching sound fade goes on the first audio track whatever the lane.
        add(TrackKind::Audio, 0, {document::TransitionType::CrossFade, {}});
        return {};
    }

    // A missing value or note becomes empty text, and the limit on markers is handed to the
    // context to apply.
    Result add_marker(const xml_node& e, Time at, Time duration) {
        return context_->add_marker(at, duration, xml_attribute(e, "value").value_or(""),
                                    xml_attribute(e, "note").value_or(""), limits_.max_markers);
    }

    document::Project& project_;
    const base::MediaLimits& limits_;
    // Null until read has created the context; the walk relies on it being set.
    ImportContext* context_ = nullptr;
    std::unordered_map<std::string, Format> formats_;
    std::unordered_map<std::string, Asset> assets_;
    // The time the spine's clock shows at sequence time 0, zero when tcStart is missing.
    Time tc_start_;
    // While a clip element's story is read: its window on the sequence and its lane.
    std::optional<Span> window_;
    // Set together with the window above; while it has a value, read_connected ignores the lanes
    // written on children.
    std::optional<std::int64_t> story_lane_;
    std::uint64_t clips_ = 0;
    // Counted apart from clips_, though held to the same limit.
    std::uint64_t transitions_ = 0;
    Warnings warnings_{Warnings::Order::SortedUnique};
};

}  // namespace

// The project is changed while the text is being read, not in one step at the end: ids are drawn
// from it and media items filled in along the way.
std::expected<TimelineRead, base::MediaError> read_fcpxml(document::Project& project,
                                                          std::string_view text,
                                                          const base::MediaLimits& limits) {
    return FcpxmlReader(project, limits).read(text);
}

}  // namespace interchange
