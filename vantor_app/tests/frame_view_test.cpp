/*
 * Checks that a copied view sees what the original presents, while a separately made one is
 * unequal even when both are empty. Presents are counted from 1, and the count shows as the
 * frame's identity.
 */
#include "vantor_app/editor/state/gpu_view/frame_view.hpp"

#include <gtest/gtest.h>

namespace vantor_app::editor::gpu_view {
namespace {

TEST(FrameView, CopiesShareOneSlotAndEachPresentIsANewFrame) {
    FrameView view;
    const FrameView copy = view;
    EXPECT_EQ(view, copy);
    EXPECT_NE(view, FrameView{});
    EXPECT_FALSE(copy.latest_frame());

    // Two pixels by one, four bytes for each, make 8 bytes.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(2 * 1 * 4, 7);
    EXPECT_EQ(view.present(bytes, 2, 1), 1u);
    auto shown = copy.latest_frame();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->bytes, bytes);
    EXPECT_EQ(shown->width, 2u);
    EXPECT_EQ(shown->height, 1u);
    EXPECT_EQ(shown->identity, 1u);

    // The count rises even for the same buffer, so a reader can tell a new present by identity
    // alone.
    EXPECT_EQ(view.present(bytes, 2, 1), 2u) << "the same pixels presented again";
    EXPECT_EQ(copy.latest_frame()->identity, 2u);
    view.clear_frame();
    EXPECT_FALSE(copy.latest_frame());
    EXPECT_FALSE(copy.presented());
    EXPECT_EQ(view.present(bytes, 2, 1), 3u) << "generations go on after a clear";
}

}  // namespace
}  // namespace vantor_app::editor::gpu_view
