/*
 * Maps a parameter kind to the matching value inside a clip, returned by reference and so valid
 * only while the clip's data lives.
 */
#include "vantor_app/editor/state/clip_params.hpp"

namespace vantor_app::editor {

const document::Param& clip_param(const document::ClipBody& clip, ClipParam which) {
    switch (which) {
        case ClipParam::Zoom:
            return clip.transform->scale;
        case ClipParam::Rotation:
            return clip.transform->rotation;
        case ClipParam::Opacity:
            return clip.transform->opacity;
        case ClipParam::Volume:
            return clip.audio->volume_db;
        // Leaves the switch for the final return, so every path returns a value.
        case ClipParam::Pan:
            break;
    }
    return clip.audio->pan;
}

}  // namespace vantor_app::editor
