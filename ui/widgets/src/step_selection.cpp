#include "ui/widgets/step_selection.hpp"

#include <algorithm>

namespace ui::components::tabs {

std::pair<bool, std::size_t> step_selection(std::string_view key, std::size_t selected,
                                            std::size_t count) {
    if (count == 0) return {false, 0};
    const std::size_t last = count - 1;
    std::size_t next;
    if (key == "up" || key == "left") {
        next = selected == 0 ? 0 : selected - 1;
    } else if (key == "down" || key == "right") {
        next = std::min(selected + 1, last);
    } else if (key == "home") {
        next = 0;
    } else if (key == "end") {
        next = last;
    } else {
        return {false, selected};
    }
    next = std::min(next, last);
    return {next != selected, next};
}

}  // namespace ui::components::tabs
