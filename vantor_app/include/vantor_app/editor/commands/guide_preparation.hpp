#pragma once
// The learn topics' set-ups of the editor, in the learn guides' order: workspace 0; with the
// titles tab; with the effects tab; workspace 2; the captions workspace and its "captions" step;
// the first clip, workspace 1 and the "colour" step; workspace 0, the first wide clip and the
// clip tab; workspace 0, the first clip and the clip tab.

#include <cstdint>

namespace vantor_app::editor {

enum class GuidePreparation : std::uint8_t {
    edit_workspace,
    titles_panel,
    effects_panel,
    audio_workspace,
    captions_lesson,
    colour_lesson,
    framing_lesson,
    speed_lesson,
};

}  // namespace vantor_app::editor
