#pragma once
// A clip's place in time as a background measurement saw it, so that its result applies only
// while the clip still plays the same stretch of media at the same place.

#include <cstdint>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/clip_list.hpp"
#include "document/sequence.hpp"

namespace vantor_app::editor {

struct ClipTiming {
    std::uint64_t clip = 0;
    base::Time start;
    base::Time duration;
    base::Time source_in;
    document::Speed speed;
    friend bool operator==(const ClipTiming&, const ClipTiming&) = default;
};

ClipTiming clip_timing(const document::ClipRef& clip);

// The clip is on one of the sequence's tracks with the same start, duration, source in and
// speed.
bool clip_unchanged(const document::Sequence& sequence, const ClipTiming& timing);

}  // namespace vantor_app::editor
