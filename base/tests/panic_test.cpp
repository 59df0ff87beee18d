/*
 * Runs panic in a child process and matches what it writes to stderr, first by default and then
 * with a hook.
 */
#include "base/panic.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace base {
namespace {

TEST(PanicDeathTest, PrintsWhereAndWhatThenAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(panic("a broken rule"),
                 "^panicked at .*panic_test\\.cpp:[0-9]+:[0-9]+: a broken rule\n");
}

void report_instead(std::string_view message, const std::source_location& location) noexcept {
    // A string_view need not end in a null, so the length is passed along.
    std::fprintf(stderr, "hooked %.*s at line %u\n", static_cast<int>(message.size()),
                 message.data(), static_cast<unsigned>(location.line()));
}

TEST(PanicDeathTest, AHookRunsInPlaceOfTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Setting the hook inside the statement changes only the child. The child must die even though
    // the hook returns.
    EXPECT_DEATH(
        {
            set_panic_hook(report_instead);
            panic("a broken rule");
        },
        "^hooked a broken rule at line [0-9]+\n$");
}

}  // namespace
}  // namespace base
