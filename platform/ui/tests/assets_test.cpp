/*
 * Checks two in-memory asset sources, which load bytes by path and list paths by prefix but answer
 * a missing path differently.
 */
#include <gtest/gtest.h>

#include "platform/ui/assets.hpp"

namespace platform::ui {
namespace {

TEST(MemoryAssets, LoadsAndListsByPrefix) {
    MemoryAssets assets({{"icons/x.svg", {1, 2}},
                         {"icons/menu.svg", {3}},
                         {"iconsets/a", {}},
                         {"logo.svg", {4}}});
    EXPECT_EQ(assets.load("icons/x.svg").value(), std::optional<Bytes>(Bytes{1, 2}));
    EXPECT_EQ(assets.load("icons/none.svg").value(), std::nullopt);
    // The slash in the prefix keeps iconsets/a out, and the result comes back sorted, not in the
    // order given.
    EXPECT_EQ(assets.list("icons/").value(),
              (std::vector<std::string>{"icons/menu.svg", "icons/x.svg"}));
    EXPECT_EQ(assets.list("").value().size(), 4u);
    EXPECT_TRUE(assets.list("sounds/").value().empty());
}

TEST(AssetTable, AnswersLikeTheKitsSource) {
    AssetTable assets({{"icons/check.svg", {7}}, {"icons/menu.svg", {8}}});
    EXPECT_EQ(assets.load("icons/check.svg").value(), std::optional<Bytes>(Bytes{7}));
    EXPECT_EQ(assets.load("icons\\menu.svg").value(), std::optional<Bytes>(Bytes{8}));
    EXPECT_EQ(assets.load("").value(), std::nullopt);
    // Here a missing path is an error, where MemoryAssets gives an empty optional. Backslashes
    // count as slashes for the lookup, yet the message quotes the path as it was passed.
    auto missing = assets.load("icons\\nope.svg");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "could not find asset at path \"icons\\nope.svg\"");
    EXPECT_EQ(assets.list("icons/m").value(), std::vector<std::string>{"icons/menu.svg"});
}

}  // namespace
}  // namespace platform::ui
