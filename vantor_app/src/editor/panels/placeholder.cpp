/*
 * Draws the inspector's empty state from a Placeholder, which supplies the icon and the keys of
 * the title and body texts. The keys are looked up at each render, so the wording comes from the
 * app's texts at that moment.
 */
#include "vantor_app/editor/panels/placeholder.hpp"

#include <string>

#include "platform/ui/div.hpp"
#include "ui/widgets/empty_state.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

pui::AnyElement render_inspector_placeholder(pui::Window& window, pui::App& app,
                                             const Placeholder& placeholder) {
    return pui::div().flex().flex_col().pt(12).pb(12).pl(16).pr(16).gap(12).child(
        ui::components::empty::EmptyState(pui::ElementId("no-clip"), std::string(placeholder.icon),
                                          std::string(ui::app_texts(placeholder.title)),
                                          std::string(ui::app_texts(placeholder.body)))
            .render(window, app));
}

}  // namespace vantor_app::editor::panels
