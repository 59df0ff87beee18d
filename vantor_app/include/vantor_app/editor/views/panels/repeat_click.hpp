#pragma once
// Telling the later clicks of a mouse double click from a first click.

#include "platform/ui/events.hpp"

namespace vantor_app::editor::panels {

// The second (or a later) click of a mouse double click; a keyboard click never is one.
inline bool is_repeat_click(const platform::ui::ClickEvent& click) {
    return !click.is_keyboard() && click.click_count() >= 2;
}

}  // namespace vantor_app::editor::panels
