// Element ids as keys of hashed tables: equal ids hash equally, a path and one more id is the
// global id it names, and ids of different kinds stay apart.

#include <gtest/gtest.h>

#include <unordered_map>

#include "platform/ui/element_id.hpp"

namespace platform::ui {
namespace {

TEST(ElementId, APathAndOneMoreIdIsTheGlobalIdItNames) {
    const GlobalElementIdHash hash;
    const GlobalElementIdEqual equal;
    const GlobalElementId empty;
    const GlobalElementId list{"inspector", ElementId("row", 3)};
    const ElementId label("label");
    struct Case {
        const GlobalElementId& prefix;
        const ElementId* last;
        GlobalElementId named;
    };
    const Case cases[] = {
        {empty, nullptr, {}},
        {empty, &label, {"label"}},
        {list, nullptr, {"inspector", ElementId("row", 3)}},
        {list, &label, {"inspector", ElementId("row", 3), "label"}},
    };
    for (const Case& c : cases) {
        const ElementIdPath path{c.prefix, c.last};
        EXPECT_EQ(path.to_global(), c.named);
        EXPECT_EQ(path.size(), c.named.size());
        EXPECT_EQ(hash(path), hash(c.named)) << to_string(c.named);
        EXPECT_TRUE(equal(path, c.named)) << to_string(c.named);
        EXPECT_TRUE(equal(c.named, path)) << to_string(c.named);
    }
    // One id more or less, or another last id, is another global id.
    EXPECT_FALSE(equal(ElementIdPath{list, &label}, list));
    EXPECT_FALSE(equal(ElementIdPath{list}, GlobalElementId{"inspector", ElementId("row", 3), "label"}));
    const ElementId other("value");
    EXPECT_FALSE(equal(ElementIdPath{list, &other}, GlobalElementId{"inspector", ElementId("row", 3), "label"}));
}

TEST(ElementId, IdsOfEachKindKeyTheirOwnCells) {
    // The same text as a name, a number and a row id, and the same parts in another order.
    const GlobalElementId ids[] = {
        {"7"}, {7}, {ElementId("7", 0)}, {ElementId("row", 7)}, {"row-7"},
        {"a", "b"}, {"b", "a"}, {"a"}, {"a", "a"}, {},
    };
    std::unordered_map<GlobalElementId, std::size_t, GlobalElementIdHash, GlobalElementIdEqual> cells;
    for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_TRUE(cells.emplace(ids[i], i).second) << i;
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const auto found = cells.find(ElementIdPath{ids[i]});
        ASSERT_NE(found, cells.end()) << i;
        EXPECT_EQ(found->second, i);
    }
    EXPECT_EQ(ElementId(7).hash(), ElementId(int(7)).hash());
    EXPECT_EQ(ElementId(std::string("row")).hash(), ElementId("row").hash());
}

}  // namespace
}  // namespace platform::ui
