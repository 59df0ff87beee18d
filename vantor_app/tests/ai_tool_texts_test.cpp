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
    EXPECT_TRUE(ui::testing::messages_read_apart("replace a file", ai_tool_texts.data()));
}

}  // namespace
}  // namespace vantor_app::ai
