#pragma once
// What an accepted change call hands to the editor: the checked values of each changing tool.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/sequence.hpp"
#include "document/transition.hpp"

namespace vantor_app::ai {

using document::edit::ClipId;
using document::edit::TrackId;

struct MarkerChange {
    std::string name;
    base::Time at;
};

struct SplitChange {
    // None: every unlocked track.
    std::optional<ClipId> clip;
    base::Time at;
};

struct TrimChange {
    std::optional<base::Time> start;
    std::optional<base::Time> end;
    ClipId clip = 0;
    bool ripple = false;
};

// The clip and its linked clips go to `start`, measured from where the clip is when the
// change runs.
struct MoveChange {
    base::Time start;
    ClipId clip = 0;
    int32_t video_tracks = 0;
    int32_t audio_tracks = 0;
};

struct DeleteChange {
    // Widened with the linked clips.
    std::vector<ClipId> clips;
    bool close_gap = true;
};

struct TransitionChange {
    document::TransitionKind kind;
    // The cut found.
    TrackId track = 0;
    base::Time at;
    double seconds = 1;
};

struct VolumeChange {
    ClipId clip = 0;
    double db = 0;
};

struct TitleChange {
    std::string style;
    std::string text;
    double seconds = 4;
    base::Time start;
};

struct CaptionsChange {
    std::vector<document::Caption> captions;
};

}  // namespace vantor_app::ai
