#include "vantor_app/ai/ai_tool_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace vantor_app::ai {
namespace {

TEST(AiToolTexts, EveryMessageHasItsSevenTexts) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(ai_tool_texts.data()));
}

// The question before a file is replaced shows both.
TEST(AiToolTexts, NoTwoMessagesReadAlike) {
    const ui::testing::CatalogScreen question[] = {
        ui::testing::every_message("replace a file", ai_tool_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(ai_tool_texts.data(), question));
}

}  // namespace
}  // namespace vantor_app::ai
