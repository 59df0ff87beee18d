#include "document/document_error.hpp"

#include <gtest/gtest.h>

namespace document {
namespace {

TEST(DocumentError, DisplayNamesTheKind) {
    EXPECT_EQ(DocumentError::damaged("no timeline").display(), "damaged: no timeline");
    EXPECT_EQ(DocumentError::limit("too many bins").display(), "over a limit: too many bins");
}

}  // namespace
}  // namespace document
