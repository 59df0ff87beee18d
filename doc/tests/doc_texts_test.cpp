/*
 * Checks that the catalog of document messages passes the shared test helper's completeness check.
 */
#include "doc/doc_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace doc {
namespace {

TEST(DocTexts, EveryMessageHasItsSevenTexts) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(doc_texts.data()));
}

}  // namespace
}  // namespace doc
