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
    const ui::testing::CatalogScreen opening[] = {
        ui::testing::every_message("opening a project", project_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(project_texts.data(), opening));
}

}  // namespace
}  // namespace document::container
