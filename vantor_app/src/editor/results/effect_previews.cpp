/*
 * Fills the editor's effect preview images, keyed by effect id, from thumbnails made in the
 * background for the listed effects. The requested flag is set before the job starts, so further
 * calls do nothing, even while it is still running.
 */
#include "vantor_app/editor/results/effect_previews.hpp"

#include <string>
#include <utility>

#include "document/effect_catalog.hpp"
#include "vantor_app/editor/state/background_result.hpp"

namespace vantor_app::editor {

void store_effect_previews(EditorCx& cx, std::vector<compositor::EffectThumbnail> previews) {
    for (compositor::EffectThumbnail& preview : previews) {
        auto image =
            platform::ui::Image::from_bgra8(preview.width, preview.height, preview.bgra, false);
        // A preview that yields no image is skipped, leaving any earlier image under that id in
        // place.
        if (image) cx.editor.effect_previews.insert_or_assign(std::move(preview.id), *image);
    }
    // One redraw request covers the whole batch.
    cx.notify();
}

void request_effect_previews(EditorCx& cx) {
    if (cx.editor.effect_previews_requested) return;
    cx.editor.effect_previews_requested = true;
    run_in_background(
        cx, "store_effect_previews",
        [] {
            std::vector<std::string> ids;
            for (const document::EffectDef& row : document::EffectDef::listed())
                ids.emplace_back(row.id);
            return compositor::effect_thumbnails(ids);
        },
        [](EditorCx& cx, std::vector<compositor::EffectThumbnail> previews) {
            store_effect_previews(cx, std::move(previews));
        });
}

}  // namespace vantor_app::editor
