#pragma once
// Runs a test's body in a fresh copy of the test program, for what holds once per process (the
// published app, a confirmed quit): the body sees none of what earlier tests left behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace shell::testing {

// The copy's failed checks, on its standard error, where the parent's failure shows them.
inline void print_failures_to_stderr() {
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?",
                         part.line_number(), part.message());
    }
}

// The copy runs only the current test and ends with its checks' outcome.
template <class Body>
void in_fresh_process(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            print_failures_to_stderr();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace shell::testing
