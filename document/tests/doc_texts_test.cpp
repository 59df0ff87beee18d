#include "document/doc_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace document {
namespace {

TEST(DocTexts, EveryMessageHasItsSevenTexts) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(doc_texts.data()));
}

// Any of them can be the toast of the moment.
TEST(DocTexts, NoTwoMessagesReadAlike) {
    const ui::testing::CatalogScreen toasts[] = {
        ui::testing::every_message("toasts", doc_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(doc_texts.data(), toasts));
}

}  // namespace
}  // namespace document
