// A project of 200,000 clips through a whole open, check, save and reopen.

#include <gtest/gtest.h>

#include "document/project_check.hpp"
#include "project_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;

TEST(LargeProject, TwoHundredThousandClipsReadBackEqual) {
    Project p = new_project();
    // Four tracks of 50,000 clips each.
    for (std::size_t t = 0; t < 4; ++t) {
        Track& track = track_mut(p, 0, t);
        for (int i = 0; i < 50000; ++i) add_clip(p, track).name = "Clip " + std::to_string(i);
    }
    // Two round trips, so the second reading is compared with the first and with the project in
    // memory; the first result also has to pass validation.
    const auto first = reread(p);
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_TRUE(validate_project(*first));
    const auto second = reread(*first);
    ASSERT_TRUE(second) << second.error().display();
    EXPECT_TRUE(*second == *first);
    EXPECT_TRUE(*second == p);
    // One id for each of the 200,000 clips, counted on from 5.
    EXPECT_EQ(second->timeline.next_id, 200005u);
}

}  // namespace
}  // namespace document
