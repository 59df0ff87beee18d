#include "media/cache/picture_budget.hpp"

#include <gtest/gtest.h>

#include "raster/picture_pool.hpp"

namespace media {
namespace {

// The process budget pays for the picture pool's spare blocks, and has the pool free them for a
// take that does not fit beside them.
TEST(PictureBudget, TheProcessBudgetPaysForSparePicturesAndTakesThemBackWhenItNeedsTheRoom) {
    const std::shared_ptr<PictureBudget>& budget = PictureBudget::process();
    raster::PicturePool& pool = raster::PicturePool::process();
    pool.release(pool.spare_bytes());
    const std::uint64_t before = budget->held();
    { const raster::PictureHandle dropped = raster::Picture::filled(1024, 1024, {0, 0, 0, 1}); }
    const std::uint64_t spare = pool.spare_bytes();
    EXPECT_EQ(spare, std::uint64_t{1024} * 1024 * 16);
    EXPECT_EQ(budget->held(), before + spare);

    // all the room but the spare block's: the pool frees it
    const std::uint64_t room = budget->limit() - before;
    ASSERT_TRUE(budget->take(room));
    EXPECT_EQ(pool.spare_bytes(), 0u);
    EXPECT_EQ(budget->held(), budget->limit());
    { const raster::PictureHandle dropped = raster::Picture::filled(1024, 1024, {0, 0, 0, 1}); }
    EXPECT_EQ(pool.spare_bytes(), 0u) << "no room in the budget: not kept";
    budget->give_back(room);
    EXPECT_EQ(budget->held(), before);

    // a budget of its own neither pays nor frees them
    { const raster::PictureHandle dropped = raster::Picture::filled(1024, 1024, {0, 0, 0, 1}); }
    ASSERT_EQ(pool.spare_bytes(), spare);
    PictureBudget own(spare);
    ASSERT_TRUE(own.take(spare));
    EXPECT_FALSE(own.take(1));
    EXPECT_EQ(pool.spare_bytes(), spare);
    EXPECT_EQ(budget->held(), before + spare);
}

}  // namespace
}  // namespace media
