#pragma once
// The five animatable clip settings that the clip inspector's slider rows show, and where each
// lives in a clip's body.

#include <cstdint>

#include "document/clip.hpp"

namespace vantor_app::editor {

enum class ClipParam : std::uint8_t { Zoom, Rotation, Opacity, Volume, Pan };

const document::Param& clip_param(const document::ClipBody& clip, ClipParam which);

}  // namespace vantor_app::editor
