/*
 * Builds a padded empty state from a placeholder's id, icon and two text keys, with an action
 * button only when the caller passes one.
 */
#include "vantor_app/editor/views/panels/placeholder.hpp"

#include <string>

#include "platform/ui/div.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

pui::AnyElement render_inspector_placeholder(
    pui::Window& window, pui::App& app, const Placeholder& placeholder,
    std::optional<ui::components::empty::EmptyAction> action) {
    ui::components::empty::EmptyState state(pui::ElementId(std::string(placeholder.id)),
                                            std::string(placeholder.icon),
                                            std::string(ui::app_texts(placeholder.title)),
                                            std::string(ui::app_texts(placeholder.body)));
    // The builder call consumes the state, so its result is assigned back to leave a usable state
    // for the render below.
    if (action) state = std::move(state).action(std::move(action->label), std::move(action->handler));
    return pui::div().flex().flex_col().pt(12).pb(12).pl(16).pr(16).gap(12).child(
        std::move(state).render(window, app));
}

}  // namespace vantor_app::editor::panels
