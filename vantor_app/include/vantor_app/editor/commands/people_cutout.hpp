#pragma once
// Background removal picked for clips: the effect is added at once when the people model is
// installed; otherwise the user is offered the model's download (one question however often it is
// picked meanwhile), and the effect is added once the download has installed it. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"

namespace vantor_app::editor {

// What the effects browser's pick recorded: the editor that asked (held weakly), the clips to
// change, the effect kind and the editor's add-effect step.
struct CutoutRequest {
    std::weak_ptr<void> editor;
    std::vector<std::uint64_t> clips;
    std::string kind = "remove_bg";
    std::function<void(const std::vector<std::uint64_t>& clips, std::string_view kind)> add_effect;
};

// Adds the request's effect when `installed` and its editor still exists; otherwise drops it.
void add_people_cutout_effect(const CutoutRequest& request, bool installed);

// Adds the effect now when the people model is installed; drops the request when the catalogue
// has no people model for this computer; otherwise waits for its download, asking the user in
// `window` unless that question or the download is already under way.
void start_people_cutout(platform::ui::Window& window, platform::ui::App& app,
                         CutoutRequest request);

}  // namespace vantor_app::editor
