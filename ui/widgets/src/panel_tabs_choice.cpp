/*
 * Chooses, from widths alone, which tabs stay visible, and maps navigation keys to a tab index. It
 * uses no window or state, so the same input gives the same answer.
 */
#include <algorithm>

#include "ui/widgets/panel_tabs.hpp"

namespace ui::components::tabs {
namespace {

constexpr float kTolerance = 0.5f;
constexpr float kMoreChrome = 18;  // the chevron and the button's padding

float row_width(std::span<const float> widths, const std::vector<bool>& shown) {
    float sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (!shown[i]) continue;
        sum += widths[i];
        ++count;
    }
    return sum + (count > 0 ? tab_gap * float(count - 1) : 0.f);
}

}  // namespace

// Shows the longest leading run that fits beside the more button. With widths 80, 80, 80, room
// 200, more_width 50 and a gap of, say, 4, one tab needs 80 + 72 = 152 and two need 236, so only
// the first stays.
std::vector<bool> choose_shown_tabs(std::span<const float> tab_widths, float more_width,
                                    std::optional<float> available, std::size_t selected) {
    const std::size_t n = tab_widths.size();
    std::vector<bool> shown(n, true);
    if (!available) return shown;
    const float room = *available + kTolerance;
    if (room >= row_width(tab_widths, shown)) return shown;

    auto need = [&] { return row_width(tab_widths, shown) + more_width + kMoreChrome + tab_gap; };
    shown.assign(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        shown[j] = true;
        if (need() > room) {
            shown[j] = false;
            break;
        }
    }
    // The selected tab must stay visible: it is added, then others are dropped from the end. In
    // that example, selecting the third leaves it alone.
    if (selected < n && !shown[selected]) {
        shown[selected] = true;
        for (std::size_t j = n; j-- > 0 && need() > room;)
            if (j != selected) shown[j] = false;
    }
    return shown;
}

// Clamps at both ends without wrapping; no value means the key is not for the tabs.
std::optional<std::size_t> tab_after_key(std::string_view key, std::size_t selected, std::size_t count) {
    if (count == 0) return std::nullopt;
    if (key == "left" || key == "up") return selected == 0 ? 0 : std::min(selected - 1, count - 1);
    if (key == "right" || key == "down") return std::min(selected + 1, count - 1);
    if (key == "home") return 0;
    if (key == "end") return count - 1;
    return std::nullopt;
}

}  // namespace ui::components::tabs
