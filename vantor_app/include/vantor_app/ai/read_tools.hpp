#pragma once
// The answers of the four read tools: the open projects and the sequence in view, its tracks
// top to bottom, its clips (at most 5000) and its markers.

#include <cstddef>

#include "base/json_value.hpp"
#include "document/sequence.hpp"
#include "shell/ai/bridge_messages.hpp"
#include "vantor_app/ai/executor.hpp"

namespace vantor_app::ai {

inline constexpr std::size_t kListedClipLimit = 5000;

// {"project", "sequence", "width", "height", "fps", "seconds", "video_tracks", "audio_tracks",
// "clips", "markers", "captions", "playhead", "missing_media"}, or null without a sequence in
// view.
base::JsonValue current_view_json(const ViewSnapshot& snapshot);

// "{n} projects open." with {"projects": [{"name", "unsaved"}...], "current": ...}.
shell::ai::ToolOutput app_status_answer(const ViewSnapshot& snapshot);
// The video tracks from the last to the first, then the audio tracks: "{n} tracks.".
shell::ai::ToolOutput list_tracks_answer(const document::Sequence& sequence);
// "{n} clips." with the clips of the video tracks, then the audio tracks, up to the limit.
shell::ai::ToolOutput list_clips_answer(const document::Sequence& sequence,
                                        std::size_t limit = kListedClipLimit);
// "{n} markers." with {"name", "at"} in the sequence's order.
shell::ai::ToolOutput list_markers_answer(const document::Sequence& sequence);

}  // namespace vantor_app::ai
