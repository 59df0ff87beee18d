/*
 * Adds the people effect to the requested clips at once when its model is installed, and otherwise
 * asks to download the model and adds it on success.
 */
#include "vantor_app/editor/commands/people_cutout.hpp"

#include <utility>

#include "ml/models/model_use.hpp"
#include "shell/ml/models.hpp"

namespace vantor_app::editor {

namespace {

constexpr std::string_view kPeople = "people";

}  // namespace

void add_people_cutout_effect(const CutoutRequest& request, bool installed) {
    if (!installed || !request.add_effect) return;
    // If the editor has gone by the time the answer arrives, nothing is added.
    if (const auto editor = request.editor.lock()) request.add_effect(request.clips, request.kind);
}

void start_people_cutout(platform::ui::Window& window, platform::ui::App& app,
                         CutoutRequest request) {
    shell::ml::Models& models = shell::ml::models_global(app);
    const auto folder = models.services.folder();
    if (folder && ml::models::is_model_installed(*folder, models.services.catalogue(), kPeople)) {
        add_people_cutout_effect(request, true);
        return;
    }
    // The callback takes ownership of the request, as the answer may come after this function
    // returns.
    shell::ml::ask_to_download_model(kPeople, window, app,
                                     [request = std::move(request)](bool installed) {
                                         add_people_cutout_effect(request, installed);
                                     });
}

}  // namespace vantor_app::editor
