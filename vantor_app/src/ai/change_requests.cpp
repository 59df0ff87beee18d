/*
 * Checks the arguments of each changing tool against the sequence in view and packs the result for
 * the user to allow. Every overload takes the same path: look up what the arguments name, convert
 * and bound the numbers, build a summary, then box the change values with the editor link and the
 * document id from the snapshot. The first failed check returns a Failure and no request is built.
 * The sequence is only read here, so a returned Change is a proposal and not yet an edit.
 */
#include "change_requests.hpp"

#include <cmath>
#include <string>

#include "base/utf8.hpp"
#include "document/edit/ai_lookups.hpp"
#include "document/edit/change_request.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/transitions.hpp"
#include "document/text_length.hpp"
#include "interchange/subrip.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/decimal_text.hpp"
#include "vantor_app/ai/apply_changes.hpp"
#include "vantor_app/ai/export_choices.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/ai/tool_time.hpp"

namespace vantor_app::ai {
namespace {

using base::Time;
using document::edit::ChangeRequest;
using shell::ai::ToolError;
using shell::ai::ToolErrorCode;
using shell::ai::ToolOutcome;
using ui::AppText;

// For checks made in this file. The message goes back to the caller of the tool, so it names the
// accepted values or the tool to call next.
ToolOutcome refuse(std::string message) {
    return {ToolOutcome::Failure{ToolError{ToolErrorCode::InvalidArguments, std::move(message)}}};
}

// Passes on an error that already has its code, such as one from seconds_to_tool_time, without
// turning it into InvalidArguments.
ToolOutcome failure(ToolError error) {
    return {ToolOutcome::Failure{std::move(error)}};
}

std::string summary(AppText key, std::initializer_list<ui::Placeholder> pairs) {
    return ui::fill_placeholders(ui::app_texts(key), pairs);
}

// The request carries the name of the document that was active when the snapshot was taken.
ChangeRequest change_request(std::string text, const CallContext& call) {
    return ChangeRequest::make(std::move(text), call.snapshot.name);
}

// The document id comes from the same snapshot the arguments were checked against, so the boxed
// change refers to the document that was checked. Exports are boxed in their own overload instead.
template <class Change>
ToolOutcome change(ChangeRequest request, const CallContext& call, Change values) {
    return {ToolOutcome::Change{std::move(request),
                                box_ai_change(call.link, call.snapshot.document, std::move(values))}};
}

constexpr std::string_view kNoSuchClip = "No clip has that id; call list_clips.";

// Searches the video and the audio tracks, and hands back a clone so callers hold their own clip.
// An unknown id gives nullopt, which callers answer with kNoSuchClip.
std::optional<document::Clip> find_clip(const CallContext& call, uint64_t id) {
    const auto clip = document::edit::find_clip(call.sequence.video_tracks,
                                                call.sequence.audio_tracks, id);
    if (!clip) return std::nullopt;
    return document::clone_clip(clip->clip());
}

// The lines of a text, a carriage return before each line feed left off.
std::vector<std::string> text_lines(std::string_view text) {
    // The result holds at least one line: an empty text gives one empty line, and "a\r\nb\n" gives
    // "a", "b" and "". The title overload relies on this when it calls front().
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
        // Only a carriage return that had a line feed after it goes; one at the very end of the
        // text stays.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) return lines;
        at = end + 1;
    }
}

// "+3.0", "-12.5", "+0.0", with the interface language's separator.
std::string signed_db(double db) {
    std::string text = ui::decimal_text(db, 1, ui::ui_language());
    // a value that rounds to zero reads "+0.0", whatever its sign
    if (text.starts_with('-') && text.find_first_not_of("-0.,") == std::string::npos)
        text.erase(0, 1);
    // A value such as 3 has no sign yet and becomes "+3.0", while "-12.5" is kept. For -0.04, a
    // text of "-0.0" has lost its minus above and also gets the plus.
    return text.starts_with('-') ? text : "+" + text;
}

struct TransitionName {
    std::string_view name;
    document::TransitionType type;
};

// Two names lead to CrossDissolve. The names are unique, so the lookup loop can run on past a
// match without changing the result. A new row also needs its name in the refusal text of the
// transition overload.
constexpr TransitionName kTransitionNames[] = {
    {"cross_dissolve", document::TransitionType::CrossDissolve},
    {"dissolve", document::TransitionType::CrossDissolve},
    {"dip_to_black", document::TransitionType::DipToBlack},
    {"dip_to_white", document::TransitionType::DipToWhite},
    {"wipe", document::TransitionType::Wipe},
    {"slide", document::TransitionType::Slide},
    {"push", document::TransitionType::Push},
    {"iris", document::TransitionType::Iris},
    {"zoom", document::TransitionType::Zoom},
    {"crossfade", document::TransitionType::CrossFade},
};

// Must keep "headline", the default of the title overload, and agree with the list in its refusal
// text.
constexpr std::string_view kTitleStyles[] = {"headline", "lower_third", "credits", "subscribe"};

// A time left out means the playhead as it stood in the snapshot; a given time goes through
// seconds_to_tool_time and may fail.
std::expected<Time, ToolError> time_or_playhead(const std::optional<double>& at,
                                                const CallContext& call) {
    if (!at) return call.snapshot.playhead;
    return seconds_to_tool_time(*at);
}

}  // namespace

ToolOutcome request_change(const MarkerArgs& args, const CallContext& call) {
    // Trimming comes before the cut to 200 characters, so leading white space does not use up the
    // limit, and a name of white space alone ends up empty and is refused.
    const std::string name(
        document::first_chars(base::trim_white_space(args.name), 200));
    if (name.empty()) return refuse("Give the marker a name.");
    const auto at = time_or_playhead(args.at, call);
    if (!at) return failure(at.error());
    return change(change_request(summary(AppText::ai_step_add_marker,
                                         {{"name", name}, {"at", clock_text(*at)}}),
                                 call),
                  call, MarkerChange{name, *at});
}

ToolOutcome request_change(const SplitArgs& args, const CallContext& call) {
    const auto at = seconds_to_tool_time(args.at);
    if (!at) return failure(at.error());
    // The clip is optional. Without one the time is not compared with any clip here, and
    // SplitChange carries the empty id on.
    if (args.clip) {
        const auto clip = find_clip(call, *args.clip);
        if (!clip) return refuse(std::string(kNoSuchClip));
        // The start is ruled out separately because a split there would leave nothing on the left:
        // for a clip starting at 2 s, a split at 2 s is refused.
        if (!base::TimeRange{clip->start, clip->duration}.contains(*at) || *at == clip->start)
            return refuse("The time is not inside that clip.");
    }
    return change(change_request(summary(AppText::ai_step_split, {{"at", clock_text(*at)}}), call),
                  call, SplitChange{args.clip, *at});
}

ToolOutcome request_change(const TrimArgs& args, const CallContext& call) {
    const auto clip = find_clip(call, args.clip);
    if (!clip) return refuse(std::string(kNoSuchClip));
    // Stays empty when no start is given, and TrimChange receives it that way, so an edge left
    // alone can be told from one set to its present value.
    std::optional<Time> start;
    if (args.start) {
        const auto t = seconds_to_tool_time(*args.start);
        if (!t) return failure(t.error());
        start = *t;
    }
    if (!args.start && !args.end) return refuse("Give a new start, a new end, or both.");
    std::optional<Time> end;
    if (args.end) {
        const auto t = seconds_to_tool_time(*args.end);
        if (!t) return failure(t.error());
        end = *t;
    }
    // Compared only when both are given. Equal times are refused too, since start 4 and end 4
    // would leave no length.
    if (start && end && !(*start < *end)) return refuse("end must come after start.");
    // The summary fills a missing edge from the clip. For a clip from 2 s to 8 s with only start 3
    // given, the user reads 3 and 8, while the change itself holds start 3 and no end.
    const std::string text = summary(AppText::ai_step_trim,
                                     {{"name", clip->name},
                                      {"start", clock_text(start.value_or(clip->start))},
                                      {"end", clock_text(end.value_or(clip->end()))}});
    return change(change_request(text, call), call,
                  TrimChange{start, end, args.clip, args.ripple});
}

ToolOutcome request_change(const MoveArgs& args, const CallContext& call) {
    const auto clip = find_clip(call, args.clip);
    if (!clip) return refuse(std::string(kNoSuchClip));
    const auto start = seconds_to_tool_time(args.start);
    if (!start) return failure(start.error());
    // The bound also keeps the negation further down from overflowing.
    if (args.tracks < -64 || args.tracks > 64)
        return refuse("tracks is a small number of tracks up or down.");
    const auto place = document::edit::locate_clip(call.sequence.video_tracks,
                                                   call.sequence.audio_tracks, args.clip);
    // The clip's kind is found through its track: locate_clip gives the track id, and a match
    // among the video tracks makes it a video clip.
    bool on_video = false;
    if (place)
        for (const auto& track : *call.sequence.video_tracks)
            on_video = on_video || track->id == place->first;
    // Just one of the two track offsets can be non-zero, and the audio one has its sign turned:
    // tracks 2 gives 2 and 0 for a video clip, 0 and -2 for an audio clip.
    MoveChange values{*start, args.clip, on_video ? args.tracks : 0, on_video ? 0 : -args.tracks};
    return change(change_request(summary(AppText::ai_step_move,
                                         {{"name", clip->name}, {"at", clock_text(*start)}}),
                                 call),
                  call, std::move(values));
}

ToolOutcome request_change(const DeleteArgs& args, const CallContext& call) {
    // The limit counts the ids as given, before linked clips are added.
    if (args.clips.empty() || args.clips.size() > 5000)
        return refuse("Give between 1 and 5000 clip ids.");
    const document::Sequence& s = call.sequence;
    // One unknown id refuses the whole request, so no part of the list is dropped without the user
    // knowing.
    if (document::edit::any_clip_id_missing(args.clips, s.video_tracks, s.audio_tracks))
        return refuse("A clip id is not in the sequence; call list_clips.");
    // From here on the expanded list is used for the count, the preview and the change, so the
    // user sees linked clips that were not asked for by id.
    std::vector<uint64_t> clips =
        document::edit::with_linked_clips(s.video_tracks, s.audio_tracks, args.clips);
    const bool close_gap = args.close_gap.value_or(true);
    const auto n = static_cast<uint32_t>(clips.size());
    ChangeRequest request = change_request(
        ui::app_texts.plural(close_gap ? ui::AppPlurals::delete_clips_close_gaps
                                       : ui::AppPlurals::delete_clips,
                             n),
        call);
    // Which clips go: each one's track and name.
    for (const uint64_t id : clips) {
        const auto place = document::edit::locate_clip(s.video_tracks, s.audio_tracks, id);
        const auto clip = document::edit::find_clip(s.video_tracks, s.audio_tracks, id);
        // The location holds only a track id, but the label needs the track itself, so both lists
        // are searched for it. The first star reaches the TrackList, the second its tracks.
        for (const document::TrackList* list : {&s.video_tracks, &s.audio_tracks})
            for (const auto& track : **list)
                if (place && track->id == place->first)
                    request.preview.push_back(document::edit::track_label(s, *track) + " " +
                                              (*clip)->name);
    }
    // The list is moved last, after the count and the preview have read it.
    return change(std::move(request), call, DeleteChange{std::move(clips), close_gap});
}

ToolOutcome request_change(const TransitionArgs& args, const CallContext& call) {
    const std::string_view kind_name = args.kind ? std::string_view(*args.kind) : "cross_dissolve";
    const TransitionName* kind = nullptr;
    for (const TransitionName& row : kTransitionNames)
        if (row.name == kind_name) kind = &row;
    if (!kind)
        return refuse(
            "kind is cross_dissolve, dip_to_black, dip_to_white, wipe, slide, push, iris, zoom "
            "or crossfade.");
    const auto at = seconds_to_tool_time(args.at);
    if (!at) return failure(at.error());
    const double seconds = args.duration.value_or(1);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. The volume and title overloads use the same form.
    if (!(seconds >= 0.1 && seconds <= 5)) return refuse("duration is 0.1 to 5 seconds.");
    // A crossfade needs a cut on an audio track; the other types look for one on a video track.
    const auto track_kind = kind->type == document::TransitionType::CrossFade
                                ? document::TrackKind::Audio
                                : document::TrackKind::Video;
    // The cut found replaces the time asked for in both the summary and the change: asked for 10 s
    // with the nearest cut at 10.4 s, both say 10.4 s.
    const auto cut = document::edit::nearest_edit_point(call.sequence, *at, track_kind, {});
    if (!cut)
        return refuse("There is no cut within 2 seconds of that time on an unlocked track.");
    const std::string text =
        summary(AppText::ai_step_add_transition,
                {{"name", ui::app_texts(document::edit::transition_label(kind->type))}, {"at", clock_text(cut->second)}});
    return change(change_request(text, call), call,
                  TransitionChange{document::TransitionKind{kind->type, {}}, cut->first,
                                   cut->second, seconds});
}

ToolOutcome request_change(const VolumeArgs& args, const CallContext& call) {
    const auto clip = find_clip(call, args.clip);
    if (!clip) return refuse(std::string(kNoSuchClip));
    if (!(args.db >= -60 && args.db <= 12)) return refuse("db is -60 to 12.");
    // The summary rounds to one decimal, but the change keeps the value as given: -3.14 reads
    // "-3.1" and is passed on as -3.14.
    const std::string text = summary(AppText::ai_step_set_volume,
                                     {{"name", clip->name}, {"db", signed_db(args.db)}});
    return change(change_request(text, call), call, VolumeChange{args.clip, args.db});
}

ToolOutcome request_change(const TitleArgs& args, const CallContext& call) {
    // Cut to 500 characters first, so the blank check below sees just the text that will be used.
    // Trimming serves that check alone; the title keeps its white space and line breaks.
    const std::string text(document::first_chars(args.text, 500));
    if (base::trim_white_space(text).empty()) return refuse("Give the title some text.");
    const auto at = time_or_playhead(args.at, call);
    if (!at) return failure(at.error());
    const double seconds = args.duration.value_or(4);
    if (!(seconds >= 0.5 && seconds <= 60)) return refuse("duration is 0.5 to 60 seconds.");
    const std::string style = args.style.value_or("headline");
    if (std::find(std::begin(kTitleStyles), std::end(kTitleStyles), style) ==
        std::end(kTitleStyles))
        return refuse("style is headline, lower_third, credits or subscribe.");
    // The summary shows only the first line and the preview all of them, so the lines are moved
    // into the preview after the summary has read front().
    std::vector<std::string> lines = text_lines(text);
    ChangeRequest request = change_request(
        summary(AppText::ai_step_add_title, {{"text", lines.front()}, {"at", clock_text(*at)}}),
        call);
    request.preview = std::move(lines);
    return change(std::move(request), call, TitleChange{style, text, seconds, *at});
}

ToolOutcome request_change(const CaptionsArgs& args, const CallContext& call) {
    // Counts characters, not bytes, and comes before parsing so that an overlong text is never
    // parsed.
    if (document::char_count(args.srt) > 60000)
        return refuse("The SRT text is longer than 60 000 characters.");
    auto captions = interchange::read_subtitles(args.srt, base::MediaLimits{});
    if (!captions) return refuse("The SRT text could not be read: " + captions.error().text());
    if (captions->empty()) return refuse("The SRT text holds no captions.");
    ChangeRequest request = change_request(
        ui::app_texts.plural(ui::AppPlurals::add_captions, static_cast<uint32_t>(captions->size())),
        call);
    // One line per caption: its start and its text on one line.
    for (const document::Caption& caption : *captions) {
        // A caption of "Hello" and "world" on two lines becomes its start time followed by "Hello
        // world".
        std::string line = clock_text(caption.start);
        for (const std::string& part : text_lines(caption.text)) line += " " + part;
        request.preview.push_back(std::move(line));
    }
    // Moved out only now, because the count and the preview above read the captions.
    return change(std::move(request), call, CaptionsChange{std::move(*captions)});
}

ToolOutcome request_change(const ExportArgs& args, const CallContext& call) {
    // The default must stay an id in kExportChoices, or a call without a preset would be refused
    // as unknown.
    const ExportChoice* choice = resolve_ai_export_preset(args.preset.value_or("youtube_1080p"));
    if (!choice) return refuse("Unknown preset; see the list in the tool's description.");
    if (!export_choice_is_usable(*choice, call.encoders))
        return refuse("This computer has no encoder for that preset.");
    ChangeRequest request = change_request(
        summary(AppText::ai_step_export, {{"format", export_preset_label(*choice)}}), call);
    // The only request built here that changes this flag; it is also the only one boxed with
    // box_ai_export.
    request.undoable = false;
    // The choice points into the constant table kExportChoices, so the pointer stays valid after
    // this call returns.
    return {ToolOutcome::Change{std::move(request),
                                box_ai_export(call.link, call.snapshot.document,
                                              ExportChange{choice, args.captions})}};
}

}  // namespace vantor_app::ai
