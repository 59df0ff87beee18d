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
    EXPECT_TRUE(ui::testing::messages_read_apart("toasts", doc_texts.data()));
}

}  // namespace
}  // namespace document
