#include "document/doc_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace document {
namespace {

TEST(DocTexts, EveryMessageHasItsSevenTexts) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(doc_texts.data()));
}

}  // namespace
}  // namespace document
