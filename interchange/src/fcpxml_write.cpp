/*
 * Turns one document sequence into FCPXML text, with warnings for what was left out or simplified.
 * write_fcpxml finds the sequence, runs a single-use writer and has the result checked against the
 * readable limits. The writer first collects the used media as assets and formats, then lays the
 * first video track out as a gapless storyline, hangs other clips and the markers on its entries
 * as children, and emits it. These steps share the writer's tables, so their order matters: clip
 * elements look up assets that must already be registered, and children must be in place before
 * their parent is written.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interchange/fcpxml.hpp"
#include "interchange/file_url.hpp"
#include "interchange/timeline_limits.hpp"
#include "held_frame.hpp"
#include "xml_text.hpp"

namespace interchange {

using base::Time;
using document::ClipRef;

namespace {

using FormatKey = std::array<std::uint32_t, 4>;

std::string time_text(Time t) {
    return base::format_time(t) + "s";
}

// The rate's frame duration; 0 for a zero rate.
Time frame_duration(std::uint32_t num, std::uint32_t den) {
    // A frame lasts the inverse of the rate, so 30000/1001 frames a second gives 1001/30000 s. The
    // zero test keeps num from becoming a zero denominator.
    return num == 0 ? Time{} : Time::normalize(den, num);
}

// Gives the effect name for a transition kind, or null for Other, where write_spine falls back on
// the kind's own text. Two kinds may share one name: a CrossFade is written as a Cross Dissolve
// too.
const char* transition_name(const document::TransitionKind& kind) {
    using T = document::TransitionType;
    switch (kind.type) {
        case T::CrossDissolve:
            return "Cross Dissolve";
        case T::DipToBlack:
            return "Fade To Color";
        case T::DipToWhite:
            return "Fade To White";
        case T::Wipe:
            return "Wipe";
        case T::Slide:
            return "Slide";
        case T::Push:
            return "Push";
        case T::Iris:
            return "Circle";
        case T::Zoom:
            return "Zoom";
        case T::CrossFade:
            return "Cross Dissolve";
        case T::Other:
            return nullptr;
    }
    return nullptr;
}

// The audio rates the format names.
const char* audio_rate_text(std::uint32_t hz) {
    // Null means the rate has no name here; write() then leaves the attribute out and warns.
    switch (hz) {
        case 32000:
            return "32k";
        case 44100:
            return "44.1k";
        case 48000:
            return "48k";
        case 88200:
            return "88.2k";
        case 96000:
            return "96k";
        case 176400:
            return "176.4k";
        case 192000:
            return "192k";
        default:
            return nullptr;
    }
}

// What a clip element needs to know of its asset: the id to refer to, and whether the asset was
// declared with sound, which decides srcEnable and how many clips a reader will see.
struct Asset {
    std::string id;
    bool audio = false;
};

// One stretch of the storyline. Without a clip it is a gap. The children text gathers connected
// clips and markers before the entry's own element is written, because they nest inside it.
struct SpineEntry {
    Time start;
    Time duration;
    std::optional<ClipRef> clip;
    bool linked_audio = false;
    std::string children;
};

// Single-use writer for one sequence. It keeps a reference to the sequence and plain pointers to
// the media items, so both must outlive it.
class FcpxmlWriter {
  public:
    FcpxmlWriter(const document::MediaList& media, const document::Sequence& sequence)
        : sequence_(sequence) {
        // If two items share an id, the first one wins, since try_emplace leaves an existing entry
        // alone.
        for (const auto& item : *media) media_.try_emplace(item->id, item.get());
        const auto rate = sequence.video.rate;
        tc_start_ = rate.num == 0 ? Time{std::numeric_limits<std::int64_t>::max(), 1}
                                  : base::frames_to_time(rate.num, rate.den, sequence.start_frame);
        // Must be set before the marker loop below, which uses it as the shortest marker length.
        frame_ = frame_duration(rate.num, rate.den);
        // The storyline reaches the end of the last marker too: markers are children of its
        // items, a gap where no clip is.
        length_ = document::Sequence::duration(sequence.video_tracks, sequence.audio_tracks);
        // A marker shorter than a frame counts as one frame, as place_connected also writes it. At
        // 25 frames a second a zero-length marker at 10 s makes the sequence at least 10.04 s
        // long.
        for (const auto& marker : *sequence.markers)
            length_ = std::max(length_, marker->time + std::max(marker->duration, frame_));
    }

    // The clips a reader makes of the clip elements written.
    std::uint64_t clips() const { return clips_; }

    // Callable only on an rvalue because it moves the warnings out of the writer.
    std::expected<TimelineText, base::MediaError> write() && {
        // The sequence's own format goes in first and so becomes r1, the id that the sequence
        // element names and that format_position gives to items without a usable size or rate.
        formats_.push_back({sequence_.video.width, sequence_.video.height, sequence_.video.rate.num,
                            sequence_.video.rate.den});
        // Built before the formats are printed, although it appears after them in the text:
        // write_assets adds the formats its items need. It also fills the asset table that
        // write_spine reads.
        const std::string assets = write_assets();
        // Formats take the ids r1 to r32 and assets start at r33, so a 33rd format would collide
        // with the first asset's id.
        if (formats_.size() > 32)
            return std::unexpected(base::MediaError::limit("too many different media formats"));
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"
            "<fcpxml version=\"1.10\">\n  <resources>\n";
        for (std::size_t i = 0; i < formats_.size(); ++i) {
            const FormatKey& f = formats_[i];
            text += XmlTag("format")
                        .raw("id", "r" + std::to_string(i + 1))
                        .raw("frameDuration", time_text(frame_duration(f[2], f[3])))
                        .raw("width", std::to_string(f[0]))
                        .raw("height", std::to_string(f[1]))
                        .empty(4);
        }
        text += assets + "  </resources>\n  <library>\n";
        text += XmlTag("event").text("name", sequence_.name).open(4);
        text += XmlTag("project").text("name", sequence_.name).open(6);
        const auto rate = sequence_.video.rate;
        XmlTag seq("sequence");
        // Drop-frame timecode is declared only if the sequence asks for it and its rate is a
        // multiple of 30000 over 1001. So 30000/1001 and 60000/1001 can give DF, while 24000/1001
        // gives NDF even with the flag set.
        seq.raw("format", "r1")
            .raw("duration", time_text(length_))
            .raw("tcStart", time_text(tc_start_))
            .raw("tcFormat", sequence_.video.drop_frame && rate.den == 1001 && rate.num % 30000 == 0
                                 ? "DF"
                                 : "NDF")
            .raw("audioLayout", "stereo");
        if (const char* hz = audio_rate_text(sequence_.audio.sample_rate))
            seq.raw("audioRate", hz);
        else
            warnings_.add(
                "The sequence's sample rate cannot be written in FCPXML; it was left out.");
        text += seq.open(8) + "          <spine>\n";
        // Adds to the warnings and to the clip count as it goes, so it has to run before the
        // warnings are taken below.
        text += write_spine();
        text +=
            "          </spine>\n        </sequence>\n      </project>\n    </event>\n"
            "  </library>\n</fcpxml>\n";
        return TimelineText{std::move(text), std::move(warnings_).take()};
    }

  private:
    const document::MediaItem* item_of(std::uint64_t id) const {
        const auto found = media_.find(id);
        return found == media_.end() ? nullptr : found->second;
    }

    // Gives the number in the item's format id, counted from 1, and adds the format if it is new.
    // Items that share size and rate share one format. An item with no size or rate, such as plain
    // sound, falls back on 1.
    std::size_t format_position(const document::MediaItem& item) {
        if (item.width == 0 || item.height == 0 || !item.rate) return 1;
        const FormatKey key{item.width, item.height, item.rate->num, item.rate->den};
        const auto found = std::ranges::find(formats_, key);
        if (found != formats_.end()) return std::size_t(found - formats_.begin()) + 1;
        formats_.push_back(key);
        return formats_.size();
    }

    // Writes one asset for each media item that the tracks use, in order of first use, video
    // tracks before audio tracks. The first pass finds how far into each medium the clips reach;
    // the second writes the elements and registers them for asset_clip.
    std::string write_assets() {
        std::vector<std::uint64_t> order;
        std::unordered_map<std::uint64_t, Time> furthest;
        // Media that an audio track plays has sound, whatever its item says of its channels.
        std::unordered_set<std::uint64_t> heard;
        for (const auto* list : {&sequence_.video_tracks, &sequence_.audio_tracks})
            for (const auto& track : **list)
                for (const ClipRef clip : track->clips) {
                    const auto* source = std::get_if<document::MediaSource>(&clip->source);
                    if (!source) continue;
                    if (list == &sequence_.audio_tracks) heard.insert(source->media);
                    // The end of the clip in source time: a source_in of 2 s with a scaled
                    // duration of 6 s reaches 8 s. The largest such end is kept for each medium.
                    const Time end = clip->source_in + clip->scaled_duration();
                    const auto [at, added] = furthest.try_emplace(source->media, end);
                    if (added)
                        order.push_back(source->media);
                    else if (at->second < end)
                        at->second = end;
                }
        std::string text;
        for (std::size_t n = 0; n < order.size(); ++n) {
            const document::MediaItem* item = item_of(order[n]);
            // A medium missing from the media list gets no asset, so asset_clip returns nothing
            // for its clips. Its number stays unused, which leaves a hole in the ids but keeps
            // them unique.
            if (!item) continue;
            Asset asset{"r" + std::to_string(33 + n), item->kind == document::MediaKind::Audio ||
                                                          item->audio_channels != 0 ||
                                                          heard.contains(order[n])};
            const std::size_t format = format_position(*item);
            // The asset is made at least as long as the furthest point a clip uses, so no clip
            // reaches past its asset when the item's stated duration is too short or zero.
            const Time duration = std::max(item->duration, furthest[order[n]]);
            XmlTag tag("asset");
            tag.raw("id", asset.id)
                .text("name", item->name)
                .raw("start", "0s")
                .raw("duration", time_text(duration))
                .raw("hasVideo", item->kind != document::MediaKind::Audio ? "1" : "0")
                .raw("hasAudio", asset.audio ? "1" : "0")
                .raw("format", "r" + std::to_string(format));
            // A medium counted as having sound only because an audio track plays it, or because of
            // its kind, may state 0 channels; it is written with 1.
            if (asset.audio)
                tag.raw("audioSources", "1")
                    .raw("audioChannels", std::to_string(std::max(item->audio_channels, 1u)))
                    .raw("audioRate", std::to_string(sequence_.audio.sample_rate));
            text += tag.open(4);
            text += XmlTag("media-rep")
                        .raw("kind", "original-media")
                        .text("src", path_to_file_url(item->path))
                        .empty(6);
            text += "    </asset>\n";
            // Registered last because the move empties the id that the tag above still needed.
            assets_.try_emplace(order[n], std::move(asset));
        }
        return text;
    }

    // The asset-clip element of a clip with its own children, or nothing for a clip that is no
    // media clip of an asset.
    std::optional<std::pair<XmlTag, std::string>> asset_clip(const document::ClipBody& clip,
                                                             Time offset, std::optional<int> lane,
                                                             const char* src_enable, int indent) {
        // Only media clips have an asset to refer to. For anything else the caller gets nothing,
        // and write_spine puts a gap of the same length in its place so that later items keep
        // their times.
        const auto* source = std::get_if<document::MediaSource>(&clip.source);
        if (!source) {
            warnings_.add("Titles, colour clips and nested sequences were written as gaps.");
            return std::nullopt;
        }
        const auto found = assets_.find(source->media);
        if (found == assets_.end()) return std::nullopt;
        const Asset& asset = found->second;
        std::string name = clip.name;
        if (name.empty())
            if (const auto* item = item_of(source->media)) name = item->name;
        // A freeze frame starts at its held frame, and its time map stays there.
        const std::optional<Time> held = held_time(clip);
        if (remapped_otherwise(clip))
            warnings_.add("Time remapping was written as normal speed.");
        // The lane is written only for connected clips; storyline items are passed none.
        XmlTag tag("asset-clip");
        tag.raw("ref", asset.id);
        if (lane) tag.raw("lane", std::to_string(*lane));
        tag.raw("offset", time_text(offset))
            .text("name", name)
            .raw("start", time_text(held ? *held : clip.source_in))
            .raw("duration", time_text(clip.duration));
        // "video" is dropped for an asset without sound, where there is nothing to switch off,
        // while "audio" is written in either case. Null stands for a storyline clip merged with
        // its linked audio, which plays both.
        if (src_enable && (asset.audio || std::string_view(src_enable) == "audio"))
            tag.raw("srcEnable", src_enable);
        // Without srcEnable a clip of an asset with both picture and sound reads as two.
        const bool video =
            item_of(source->media) && item_of(source->media)->kind != document::MediaKind::Audio;
        clips_ += !src_enable && asset.audio && video ? 2 : 1;
        if (!clip.enabled) tag.raw("enabled", "0");
        std::string children;
        const std::string pad(std::size_t(indent), ' ');
        // Both points carry the same value, so the picture does not advance: a 4 s freeze has
        // points at 0 s and 4 s, each with the value 0s.
        if (held) {
            children += pad + "  <timeMap>\n";
            for (const Time at : {Time{}, clip.duration})
                children += XmlTag("timept")
                                .raw("time", time_text(at))
                                .raw("value", "0s")
                                .raw("interp", "linear")
                                .empty(indent + 4);
            children += pad + "  </timeMap>\n";
        } else if (clip.speed.ratio != 1.0 || clip.speed.reverse) {
            // The map runs over the clip's timeline duration and its values over the source it
            // consumes. A 3 s clip with a scaled duration of 6 s maps 0 s to 0 s and 3 s to 6 s;
            // reversed, it maps 0 s to 6 s and 3 s to 0 s.
            const std::string length = time_text(clip.scaled_duration());
            const bool reverse = clip.speed.reverse;
            children += pad + "  <timeMap>\n";
            children += XmlTag("timept")
                            .raw("time", "0s")
                            .raw("value", reverse ? length : "0s")
                            .raw("interp", "linear")
                            .empty(indent + 4);
            children += XmlTag("timept")
                            .raw("time", time_text(clip.duration))
                            .raw("value", reverse ? "0s" : length)
                            .raw("interp", "linear")
                            .empty(indent + 4);
            children += pad + "  </timeMap>\n";
        }
        const document::Param& opacity = clip.transform->opacity;
        const double alpha = opacity.number_at(Time{});
        // Opacity is a percentage here and a fraction in the document, so 50 becomes 0.5. A
        // constant 100 needs no element, but keyed opacity is handled even if it starts at 100,
        // because the animation is lost. A value that is not finite writes no element.
        if (alpha != 100 || !opacity.keys.empty()) {
            if (std::isfinite(alpha))
                children +=
                    XmlTag("adjust-blend").raw("amount", xml_number(alpha / 100)).empty(indent + 2);
            if (!opacity.keys.empty())
                warnings_.add("Animated opacity was written as its starting value.");
        }
        const document::Param& volume = clip.audio->volume_db;
        const double db = volume.number_at(Time{});
        if (db != 0) {
            if (std::isfinite(db))
                children +=
                    XmlTag("adjust-volume").raw("amount", xml_number(db) + "dB").empty(indent + 2);
            if (!volume.keys.empty())
                warnings_.add("Animated volume was written as its starting value.");
        }
        if (!clip.effects->empty())
            warnings_.add("Effects were left out; FCPXML cannot carry them.");
        // The tag and its children are returned apart so that write_spine can append the connected
        // clips and markers after the time map and adjustments.
        return std::pair{std::move(tag), std::move(children)};
    }

    // Lays the first video track out from 0 to length_, with a gap entry in each hole. Clips at 2
    // to 5 s and 5 to 7 s in a 10 s sequence give a gap of 2 s, the two clips, and a gap of 3 s.
    // This relies on the track's clips being in time order without overlaps, and parent_of relies
    // on the sorted result.
    std::vector<SpineEntry> spine_entries() const {
        std::vector<SpineEntry> entries;
        Time cursor;
        if (!sequence_.video_tracks->empty())
            for (const ClipRef clip : sequence_.video_tracks->front()->clips) {
                if (cursor < clip.start())
                    entries.push_back({cursor, clip.start() - cursor, {}, false, {}});
                entries.push_back({clip.start(), clip->duration, clip, false, {}});
                cursor = clip.end();
            }
        // The closing gap gives parents to sound or markers beyond the last picture. The list
        // stays empty only if there are no clips and the length is zero.
        if (cursor < length_) entries.push_back({cursor, length_ - cursor, {}, false, {}});
        return entries;
    }

    // Marks clip entries whose linked audio on the first audio track is the same clip, and
    // gives the ids of those audio clips.
    std::unordered_set<std::uint64_t> merge_linked_audio(std::vector<SpineEntry>& entries) const {
        std::unordered_set<std::uint64_t> consumed;
        if (sequence_.audio_tracks->empty()) return consumed;
        // The first audio track's linked clips by link, in track order.
        std::unordered_map<std::uint64_t, std::vector<ClipRef>> linked;
        for (const ClipRef a : sequence_.audio_tracks->front()->clips)
            if (a->link) linked[*a->link].push_back(a);
        for (SpineEntry& entry : entries) {
            if (!entry.clip || !(*entry.clip)->link) continue;
            const ClipRef& video = *entry.clip;
            const auto group = linked.find(*video->link);
            if (group == linked.end()) continue;
            // Sharing a link is not enough: source, start and duration must agree as well. An
            // audio clip that was, say, trimmed shorter than its picture stays a separate
            // connected clip. The first match ends the search.
            for (const ClipRef& a : group->second)
                if (a->source == video->source && a.start() == video.start() &&
                    a->duration == video->duration) {
                    entry.linked_audio = true;
                    consumed.insert(a->id);
                    break;
                }
        }
        return consumed;
    }

    // The entry that holds the time, else the last one; the entries follow each other.
    SpineEntry& parent_of(std::vector<SpineEntry>& entries, Time t) const {
        // Finds the first entry that starts after the time, so the one before it is the candidate.
        // With starts at 0, 2 and 5 s, a time of 3 s picks the entry at 2 s, and exactly 5 s picks
        // the one at 5 s.
        auto after = std::ranges::upper_bound(entries, t, {}, &SpineEntry::start);
        if (after != entries.begin()) {
            SpineEntry& entry = *std::prev(after);
            if (t < entry.start + entry.duration) return entry;
        }
        // Needs at least one entry; write_spine calls place_connected only if there is one.
        return entries.back();
    }

    // Children are placed on their parent's own clock, not the sequence's. Under a clip that
    // starts at 4 s with a source_in of 10 s, the time 6 s becomes 12 s. Under a gap it is the
    // sequence timecode, matching the start that write_spine gives to gaps.
    Time offset_in(const SpineEntry& parent, Time t) const {
        return parent.clip ? (*parent.clip)->source_in + (t - parent.start) : tc_start_ + t;
    }

    std::string write_spine() {
        std::vector<SpineEntry> entries = spine_entries();
        // Comes before place_connected, which skips the consumed audio clips; otherwise their
        // sound would be written twice, once inside the merged clip and once on a lane.
        const std::unordered_set<std::uint64_t> consumed = merge_linked_audio(entries);
        // Adds text to the entries by reference, so it must finish before the loop below prints
        // them, and the list must not grow or shrink meanwhile.
        if (!entries.empty()) place_connected(entries, consumed);
        std::string text;
        // Groups the first track's transitions by cut time. One whose time matches no entry's
        // start is never looked up, stays out of the written list, and is reported at the end.
        std::map<Time, std::vector<const document::Transition*>> by_cut;
        if (!sequence_.video_tracks->empty())
            for (const auto& t : *sequence_.video_tracks->front()->transitions)
                by_cut[t->at].push_back(t.get());
        std::vector<const document::Transition*> written;
        for (const SpineEntry& entry : entries) {
            // A transition stands before the item that starts at its cut.
            const auto at_cut = by_cut.find(entry.start);
            for (const document::Transition* t : at_cut == by_cut.end()
                                                     ? std::vector<const document::Transition*>{}
                                                     : at_cut->second) {
                const char* name = transition_name(t->kind);
                // The offset is where the transition's range begins, which may lie before the cut,
                // depending on its alignment.
                text += XmlTag("transition")
                            .text("name", name ? name : t->kind.other)
                            .raw("offset", time_text(tc_start_ + t->time_range().start))
                            .raw("duration", time_text(t->duration))
                            .empty(12);
                written.push_back(t);
            }
            const Time offset = tc_start_ + entry.start;
            std::optional<std::pair<XmlTag, std::string>> element;
            if (entry.clip)
                element = asset_clip(**entry.clip, offset, std::nullopt,
                                     entry.linked_audio ? nullptr : "video", 12);
            if (element) {
                text += element->first.with_children(12, element->second + entry.children);
            } else {
                // Used for real gaps and for clips that asset_clip could not express; either way
                // the entry keeps its length and its children.
                text += XmlTag("gap")
                            .raw("offset", time_text(offset))
                            .raw("duration", time_text(entry.duration))
                            .raw("start", time_text(offset))
                            .with_children(12, entry.children);
            }
        }
        warn_of_transitions_left_out(written);
        return text;
    }

    // The storyline's transitions carry their sound's cross-fade on the first audio track too;
    // any other transition has no place in the document.
    void warn_of_transitions_left_out(const std::vector<const document::Transition*>& written) {
        const auto& video = *sequence_.video_tracks;
        if (!video.empty() && written.size() != video.front()->transitions->size())
            warnings_.add("Transitions of the first video track away from its cuts were left out.");
        for (std::size_t i = 1; i < video.size(); ++i)
            if (!video[i]->transitions->empty())
                warnings_.add("Transitions on video tracks above the first were left out.");
        // An audio transition on the first audio track counts as carried if a written video
        // transition has the same time, duration and alignment. On other audio tracks it is
        // reported regardless.
        std::set<std::tuple<Time, Time, document::TransitionAlignment>> carried;
        for (const document::Transition* v : written)
            carried.emplace(v->at, v->duration, v->alignment);
        const auto& audio = *sequence_.audio_tracks;
        for (std::size_t i = 0; i < audio.size(); ++i)
            for (const auto& t : *audio[i]->transitions)
                if (i != 0 || !carried.contains({t->at, t->duration, t->alignment}))
                    warnings_.add(
                        "Audio transitions that go with no transition of the first video track "
                        "were left out.");
    }

    // Hangs what is not on the storyline onto the entry playing at its start. Video tracks above
    // the first get lanes 1, 2 and up; audio tracks get -1, -2 and down, so the first audio track
    // is lane -1.
    void place_connected(std::vector<SpineEntry>& entries,
                         const std::unordered_set<std::uint64_t>& consumed) {
        const auto place = [&](const ClipRef& clip, int lane, const char* src_enable) {
            SpineEntry& parent = parent_of(entries, clip.start());
            auto element = asset_clip(*clip, offset_in(parent, clip.start()), lane, src_enable, 14);
            if (element) parent.children += element->first.with_children(14, element->second);
        };
        const auto& video = *sequence_.video_tracks;
        for (std::size_t p = 1; p < video.size(); ++p)
            for (const ClipRef clip : video[p]->clips) place(clip, int(p), "video");
        const auto& audio = *sequence_.audio_tracks;
        for (std::size_t p = 0; p < audio.size(); ++p)
            for (const ClipRef clip : audio[p]->clips)
                if (!consumed.contains(clip->id)) place(clip, -int(p + 1), "audio");
        // Markers come after the connected clips within each parent, because this loop runs last.
        for (const auto& marker : *sequence_.markers) {
            SpineEntry& parent = parent_of(entries, marker->time);
            XmlTag tag("marker");
            tag.raw("start", time_text(offset_in(parent, marker->time)))
                .raw("duration", time_text(marker->duration < frame_ ? frame_ : marker->duration))
                .text("value", marker->name);
            if (!marker->note.empty()) tag.text("note", marker->note);
            parent.children += tag.empty(14);
        }
    }

    const document::Sequence& sequence_;
    std::unordered_map<std::uint64_t, const document::MediaItem*> media_;
    // An entry's position plus one is the number in its id, so entries are only ever appended.
    std::vector<FormatKey> formats_;
    std::unordered_map<std::uint64_t, Asset> assets_;
    // Counted while elements are built, so it is complete only after write() has run.
    std::uint64_t clips_ = 0;
    Time tc_start_;
    Time frame_;
    Time length_;
    // Many clips can raise the same warning; this order keeps one copy of each.
    Warnings warnings_{Warnings::Order::SortedUnique};
};

}  // namespace

// Fails if no sequence has the id, if write() fails, or if the text, its node count or its clip
// count does not pass check_readable for this format.
std::expected<TimelineText, base::MediaError> write_fcpxml(const document::MediaList& media,
                                                           const document::SequenceList& sequences,
                                                           std::uint64_t sequence) {
    for (const auto& s : *sequences)
        if (s->id == sequence) {
            FcpxmlWriter writer(media, *s);
            // write() moves out only the warnings, so reading the clip count from the writer
            // afterwards is still valid.
            auto written = std::move(writer).write();
            if (!written) return written;
            const auto fits = check_readable(TimelineFormat::Fcpxml, written->text.size(),
                                             written_xml_nodes(written->text), writer.clips());
            if (!fits) return std::unexpected(fits.error());
            return written;
        }
    return std::unexpected(base::MediaError::invalid("no such sequence"));
}

}  // namespace interchange
