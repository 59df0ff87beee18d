/*
 * Checks how guides are grouped by section and what a cloned guide shares with its source. The
 * small builders fill in just the id and section, so an expected order can be written as a list of
 * ids.
 */
#include "shell/learn/learn_guide.hpp"

#include <gtest/gtest.h>

namespace shell::learn {
namespace {

LearnGuide guide(std::string id, std::optional<std::string> section) {
    LearnGuide g;
    g.id = std::move(id);
    g.section = std::move(section);
    return g;
}

std::vector<std::string> ids(const std::vector<LearnGuide>& guides) {
    std::vector<std::string> out;
    for (const LearnGuide& g : guides) out.push_back(g.id);
    return out;
}

TEST(LearnGuides, BySection) {
    using V = std::vector<std::string>;
    struct Row {
        std::vector<LearnGuide> guides;
        V order;
    };
    // Guides without a section come first, then sections in the order they first appear, with the
    // guides inside one keeping their order. An empty string is a section of its own, so e goes
    // after n2 although it stood before it.
    const std::vector<Row> rows{
        {{guide("a1", "A"), guide("b1", "B"), guide("a2", "A")}, V{"a1", "a2", "b1"}},
        {{guide("a1", "A"), guide("b1", "B"), guide("n", std::nullopt)}, V{"n", "a1", "b1"}},
        {{guide("n1", std::nullopt), guide("e", ""), guide("n2", std::nullopt)},
         V{"n1", "n2", "e"}},
        {{}, V{}},
    };
    for (const Row& row : rows) EXPECT_EQ(ids(guides_by_section(row.guides)), row.order);
}

TEST(LearnGuides, ACloneHasItsOwnBlocksAndSharesTheDemo) {
    LearnGuide g = guide("start", std::nullopt);
    g.blocks = {Paragraph{"p"}, Steps{{"one", "two"}}, Tip{"t"}};
    g.try_it =
        std::make_shared<const std::function<void(platform::ui::Window&, platform::ui::App&)>>();
    static constexpr std::uint8_t kPicture[] = {1, 2, 3};
    g.picture = kPicture;
    // The step added to the copy must not reach the source, whereas the demo pointer and the
    // picture's bytes stay the same ones.
    LearnGuide copy = g.clone();
    std::get<Steps>(copy.blocks[1]).steps.push_back("three");
    EXPECT_EQ(std::get<Steps>(g.blocks[1]).steps.size(), 2u);
    EXPECT_EQ(copy.try_it, g.try_it);
    EXPECT_EQ(copy.picture.data(), g.picture.data());
    EXPECT_EQ(block_texts(copy.blocks[1]), (std::vector<std::string_view>{"one", "two", "three"}));
    EXPECT_EQ(block_texts(copy.blocks[2]), (std::vector<std::string_view>{"t"}));
}

}  // namespace
}  // namespace shell::learn
