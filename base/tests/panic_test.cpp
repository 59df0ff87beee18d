#include "base/panic.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(PanicDeathTest, PrintsWhereAndWhatThenAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(panic("a broken rule"),
                 "^panicked at .*panic_test\\.cpp:[0-9]+:[0-9]+: a broken rule\n");
}

}  // namespace
}  // namespace base
