#pragma once
// The fixed column at the timeline's left edge: one header per row with the track's tag, name,
// sound level and its hide or mute, solo and lock buttons, and the captions row's header.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "document/sequence.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {

// The track's own name, or when that is empty or equals its tag the default name of its kind,
// place and role.
std::string track_header_name(const document::Track& track, const TimelineRow& row);
// "V3", "A1": the kind's letter and the row's index plus one.
std::string track_tag(const TimelineRow& row);
// The meter's fill fraction of a linear peak level: (dB + 60) / 60 within 0 ... 1; none at 0.001
// and below, where the meter is left out.
std::optional<float> track_meter_fill(float level);

// Linear peak levels of the audio tracks while playing, by track id.
using TrackLevels = std::unordered_map<std::uint64_t, float>;

platform::ui::AnyElement render_track_headers(EditorCx& cx, const document::Sequence& sequence,
                                              float vertical_scroll, const TimelineRows& rows,
                                              bool advanced, const TrackLevels& levels);

}  // namespace vantor_app::editor
