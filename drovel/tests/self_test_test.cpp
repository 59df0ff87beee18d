#include "drovel/self_test.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"

namespace drovel {
namespace {

TEST(SelfTest, WithoutConfinementItsChecksFail) {
    base::test::ScratchDir scratch;
    base::test::write_file(scratch / "allowed", "allowed");
    base::test::write_file(scratch / "other", "other");
    std::vector<std::string> confined;
    const Confinement none = [&](std::string_view path) -> std::expected<void, std::string> {
        // The path is copied into a string, as the view need not outlive the call.
        confined.emplace_back(path);
        return {};
    };
    EXPECT_EQ(sandbox_self_test((scratch / "allowed").string(), (scratch / "other").string(), none),
              1);
    // The confinement is applied exactly once, and for the allowed file, not the other one.
    EXPECT_EQ(confined, std::vector<std::string>{(scratch / "allowed").string()});
}

TEST(SelfTest, AConnectionAloneFailsIt) {
    // This stand-in makes the other file unreadable after the preparation saw it, as a
    // sandbox would, but leaves the network open.
    base::test::ScratchDir scratch;
    base::test::write_file(scratch / "allowed", "allowed");
    base::test::write_file(scratch / "other", "other");
    const Confinement files_only = [&](std::string_view) -> std::expected<void, std::string> {
        std::filesystem::remove(scratch / "other");
        return {};
    };
    EXPECT_EQ(
        sandbox_self_test((scratch / "allowed").string(), (scratch / "other").string(), files_only),
        1);
}

TEST(SelfTest, AConfinementThatFailsGivesThree) {
    const Confinement refusing = [](std::string_view) -> std::expected<void, std::string> {
        return std::unexpected("no");
    };
    // Neither path names a file, yet the result is 3 and not 1: the refused confinement decides
    // it.
    EXPECT_EQ(sandbox_self_test("/nonexistent/a", "/nonexistent/b", refusing), 3);
}

}  // namespace
}  // namespace drovel
