/*
 * Runs step_selection over a table of key names, selected indices and list lengths, and checks
 * both halves of its answer, the changed flag and the index, against each row.
 */
#include "ui/widgets/step_selection.hpp"

#include <gtest/gtest.h>

namespace ui::components::tabs {
namespace {

// An index past the list is pulled in instead of stepped from: left from 9 of 3 gives 2, not 8. A
// key that moves nothing, such as space, leaves 7 as it is. Names match by case, so Left does
// nothing.
TEST(StepSelection, MovesWithoutWrappingAndNeverLeavesTheList) {
    const struct {
        const char* key;
        std::size_t selected, count;
        bool changed;
        std::size_t index;
    } cases[] = {
        {"left", 2, 4, true, 1},
        {"up", 0, 4, false, 0},
        {"right", 1, 4, true, 2},
        {"down", 3, 4, false, 3},
        {"home", 3, 4, true, 0},
        {"end", 0, 4, true, 3},
        {"home", 0, 4, false, 0},
        {"end", 3, 4, false, 3},
        {"tab", 1, 4, false, 1},
        {"pageup", 1, 4, false, 1},
        {"right", 0, 0, false, 0},
        {"left", 0, 0, false, 0},
        // A selection beyond the list lands on the last entry, never on an index past it.
        {"left", 9, 3, true, 2},
        {"up", 3, 3, true, 2},
        {"right", 7, 3, true, 2},
        {"home", 7, 3, true, 0},
        {"end", 5, 3, true, 2},
        {"space", 7, 3, false, 7},
        {"Left", 2, 4, false, 2},
    };
    for (const auto& c : cases) {
        const auto [changed, index] = step_selection(c.key, c.selected, c.count);
        EXPECT_EQ(changed, c.changed) << c.key << " " << c.selected << "/" << c.count;
        EXPECT_EQ(index, c.index) << c.key << " " << c.selected << "/" << c.count;
    }
}

}  // namespace
}  // namespace ui::components::tabs
