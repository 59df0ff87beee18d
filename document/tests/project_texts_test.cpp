#include "container/project_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace document::container {
namespace {

TEST(ProjectTexts, EveryMessageHasItsSevenTexts) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(project_texts.data()));
}

// Any of them can show while a project opens.
TEST(ProjectTexts, NoTwoMessagesReadAlike) {
    EXPECT_TRUE(ui::testing::messages_read_apart("opening a project", project_texts.data()));
}

}  // namespace
}  // namespace document::container
