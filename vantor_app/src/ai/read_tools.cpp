/*
 * Answers the AI tools that look at the open projects and the sequence in view. Each answer pairs
 * a short English line with JSON data; the list answers go through one helper that puts their
 * array under a single key, while the status answer embeds the object that describes the view. The
 * code reads its inputs and changes nothing in them.
 */
#include "vantor_app/ai/read_tools.hpp"

#include <string>

#include "document/edit/ai_lookups.hpp"
#include "vantor_app/ai/tool_time.hpp"

namespace vantor_app::ai {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;
using shell::ai::ToolOutput;

JsonValue count(std::size_t n) {
    return JsonValue::unsigned_integer(n);
}

ToolOutput answer(std::string text, std::string_view key, JsonArray items) {
    JsonObject data;
    data.insert(std::string(key), std::move(items));
    return ToolOutput{std::move(text), JsonValue(std::move(data)), std::nullopt};
}

std::size_t clip_count(const document::TrackList& tracks) {
    std::size_t n = 0;
    for (const auto& track : *tracks) n += track->clips.size();
    return n;
}

}  // namespace

JsonValue current_view_json(const ViewSnapshot& snapshot) {
    const auto sequence = sequence_in_view(snapshot.project);
    // With no sequence in view the whole result is JSON null, which app_status_answer passes on as
    // the current entry.
    if (!sequence) return nullptr;
    const document::FrameRate rate = sequence->video.rate;
    JsonObject view;
    view.insert("project", snapshot.name);
    view.insert("sequence", sequence->name);
    view.insert("width", count(sequence->video.width));
    view.insert("height", count(sequence->video.height));
    // Rates are fractions, so both parts are made double first: 30000/1001 gives about 29.97,
    // where integer division would give 29.
    view.insert("fps", JsonValue::number(static_cast<double>(rate.num) / static_cast<double>(rate.den)));
    view.insert("seconds", seconds_json(document::Sequence::duration(sequence->video_tracks,
                                                                     sequence->audio_tracks)));
    view.insert("video_tracks", count(sequence->video_tracks->size()));
    view.insert("audio_tracks", count(sequence->audio_tracks->size()));
    // Counts clips track by track, so a picture clip and its linked sound on an audio track make
    // two.
    view.insert("clips",
                count(clip_count(sequence->video_tracks) + clip_count(sequence->audio_tracks)));
    view.insert("markers", count(sequence->markers->size()));
    view.insert("captions", count(sequence->captions->size()));
    view.insert("playhead", seconds_json(snapshot.playhead));
    view.insert("missing_media", count(snapshot.missing_media));
    return view;
}

ToolOutput app_status_answer(const ViewSnapshot& snapshot) {
    JsonArray projects;
    for (const OpenProjectRow& row : snapshot.projects) {
        JsonObject project;
        project.insert("name", row.name);
        project.insert("unsaved", row.unsaved);
        projects.emplace_back(std::move(project));
    }
    JsonObject data;
    data.insert("projects", std::move(projects));
    data.insert("current", current_view_json(snapshot));
    return ToolOutput{std::to_string(snapshot.projects.size()) + " projects open.",
                      JsonValue(std::move(data)), std::nullopt};
}

ToolOutput list_tracks_answer(const document::Sequence& sequence) {
    JsonArray tracks;
    const auto& video = *sequence.video_tracks;
    // Video tracks come last to first, then audio tracks first to last: video 0 and 1 with audio 0
    // are listed as video 1, video 0, audio 0.
    for (auto it = video.rbegin(); it != video.rend(); ++it)
        tracks.push_back(document::edit::track_summary_json(sequence, **it));
    for (const auto& track : *sequence.audio_tracks)
        tracks.push_back(document::edit::track_summary_json(sequence, *track));
    // The size is read before the call because the same call moves the array, and the order in
    // which arguments are evaluated is not fixed.
    const std::size_t n = tracks.size();
    return answer(std::to_string(n) + " tracks.", "tracks", std::move(tracks));
}

ToolOutput list_clips_answer(const document::Sequence& sequence, std::size_t limit) {
    JsonArray clips;
    document::edit::ClipSummaries summaries(sequence, limit);
    while (auto clip = summaries.next()) clips.push_back(std::move(*clip));
    // This is the number of summaries received, which the limit may have cut, not the clip total
    // of the sequence; current_view_json gives that total.
    const std::size_t n = clips.size();
    return answer(std::to_string(n) + " clips.", "clips", std::move(clips));
}

ToolOutput list_markers_answer(const document::Sequence& sequence) {
    JsonArray markers;
    for (const auto& marker : *sequence.markers) {
        JsonObject item;
        item.insert("name", marker->name);
        item.insert("at", seconds_json(marker->time));
        markers.emplace_back(std::move(item));
    }
    const std::size_t n = markers.size();
    return answer(std::to_string(n) + " markers.", "markers", std::move(markers));
}

}  // namespace vantor_app::ai
