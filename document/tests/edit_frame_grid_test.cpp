#include <gtest/gtest.h>

#include "document/edit/frame_grid.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using testing::sec;

TEST(EditFrameGrid, LengthsSnapToTheNearestFrameAndAtLeastOne) {
    struct Case {
        FrameRate rate;
        Time length;
        Time frame;
        Time snapped;
    };
    const Case cases[] = {
        {{25, 1}, sec(10, 3), sec(1, 25), sec(83, 25)},
        {{25, 1}, sec(1, 50), sec(1, 25), sec(1, 25)},  // half a frame goes up
        {{25, 1}, sec(1, 100), sec(1, 25), sec(1, 25)},
        {{25, 1}, Time{}, sec(1, 25), sec(1, 25)},
        {{30000, 1001}, sec(1), sec(1001, 30000), sec(30 * 1001, 30000)},
        // Without a grid the length stays as it is.
        {{0, 1}, sec(10, 3), Time{}, sec(10, 3)},
        {{30, 0}, sec(10, 3), Time{}, sec(10, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format_frame_rate(c.rate) + " " + base::format_time(c.length));
        EXPECT_EQ(one_frame(c.rate), c.frame);
        EXPECT_EQ(on_frames(c.length, c.rate), c.snapped);
    }
}

}  // namespace
}  // namespace document::edit
