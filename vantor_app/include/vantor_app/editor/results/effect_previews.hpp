#pragma once
// The effects browser's preview pictures: every catalogue effect drawn once per editor on the
// preview scene in the background, then kept by effect id.

#include <vector>

#include "compositor/effect_thumbnails.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Wraps each preview's straight B, G, R, A pixels as an image under its effect id, replacing
// an earlier one, and draws again. A preview whose pixels do not fill its size is left out.
void store_effect_previews(EditorCx& cx, std::vector<compositor::EffectThumbnail> previews);

// The first call for the editor sets `effect_previews_requested` and draws the previews of
// the whole catalogue in the background; later calls do nothing.
void request_effect_previews(EditorCx& cx);

}  // namespace vantor_app::editor
