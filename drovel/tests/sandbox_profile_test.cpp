/*
 * Pins the exact text of the sandbox profile and the failures of planning one. The first two tests
 * work on strings alone, while the SandboxPlan tests make real files and symbolic links in a
 * scratch directory and pass their paths to plan_sandbox. The profile text itself is settled once,
 * by the first test; the plan test then compares against sandbox_profile applied to the canonical
 * path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/testing/scratch_dir.hpp"
#include "drovel/sandbox.hpp"

namespace drovel {
namespace {

const std::string before_path = "(version 1)\n(deny default)\n(allow file-read* (literal \"";
const std::string after_path =
    "\"))\n(allow file-read-metadata)\n(allow sysctl-read)\n"
    "(allow process-info-pidinfo (target self))\n(allow signal (target self))\n";

TEST(SandboxProfile, IsSevenLinesAroundTheEscapedPath) {
    EXPECT_EQ(before_path.size(), 55u);
    EXPECT_EQ(after_path.size(), 123u);
    // Only a quote and a backslash gain a backslash in front. Parentheses, a newline and the bytes
    // of UTF-8 text pass unchanged. Where both meet, each is escaped on its own: a backslash and a
    // quote, two bytes, become four.
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/clip.mp4", "/tmp/clip.mp4"},
        {"/a \"quoted\" name", R"(/a \"quoted\" name)"},
        {R"(/back\slash\\)", R"(/back\\slash\\\\)"},
        {"/\\\"", R"(/\\\")"},
        {"/Videos/\xc3\xa9t\xc3\xa9 \xe6\x98\xa0\xe7\x94\xbb \xf0\x9f\x8e\xac.mov",
         "/Videos/\xc3\xa9t\xc3\xa9 \xe6\x98\xa0\xe7\x94\xbb \xf0\x9f\x8e\xac.mov"},
        {"/(allow default)\n", "/(allow default)\n"},
    };
    for (const auto& [path, escaped] : cases) {
        EXPECT_EQ(sandbox_profile(path), before_path + escaped + after_path) << path;
    }
    // The fixed parts add up to 55 + 123 = 178 bytes, and this path of 13 needs no escaping.
    EXPECT_EQ(sandbox_profile("/tmp/clip.mp4").size(), 178u + 13u);
}

TEST(SandboxProfile, TheNulGuardNamesThePosition) {
    EXPECT_TRUE(check_no_nul("no nul here"));
    // The length is given because a plain literal would stop at its first nul. Of the two nuls, at
    // 2 and 4, the first is reported.
    EXPECT_EQ(check_no_nul(std::string("ab\0c\0", 5)),
              std::unexpected(std::string("nul byte found in provided data at position: 2")));
    EXPECT_EQ(check_no_nul(std::string("\0", 1)).error(),
              "nul byte found in provided data at position: 0");
}

TEST(SandboxPlan, NamesTheCanonicalPath) {
    base::test::ScratchDir scratch;
    // The scratch directory may itself lie behind a symbolic link, so the expected paths start
    // from its resolved form.
    const auto canonical_dir = std::filesystem::canonical(scratch.path());
    std::filesystem::create_directories(scratch / "sub");
    base::test::write_file(scratch / "clip.mp4", "x");
    base::test::write_file(scratch / "a \"b\" \\c.mp4", "x");
    base::test::write_file(scratch / "\xc3\xa9t\xc3\xa9.mov", "x");
    std::filesystem::create_symlink(scratch / "clip.mp4", scratch / "sub" / "link");
    const std::pair<std::filesystem::path, std::filesystem::path> cases[] = {
        {scratch / "clip.mp4", canonical_dir / "clip.mp4"},
        {scratch / "sub" / ".." / "clip.mp4", canonical_dir / "clip.mp4"},
        {scratch / "sub" / "link", canonical_dir / "clip.mp4"},
        {scratch / "sub" / "." / "link", canonical_dir / "clip.mp4"},
        {scratch / "a \"b\" \\c.mp4", canonical_dir / "a \"b\" \\c.mp4"},
        {scratch / "\xc3\xa9t\xc3\xa9.mov", canonical_dir / "\xc3\xa9t\xc3\xa9.mov"},
        {scratch / "sub", canonical_dir / "sub"},
    };
    for (const auto& [path, canonical] : cases) {
        const auto plan = plan_sandbox(path.string());
        ASSERT_TRUE(plan) << path << ": " << plan.error();
        EXPECT_EQ(plan->canonical_path, canonical.string());
        EXPECT_EQ(plan->profile, sandbox_profile(canonical.string()));
    }
    // A relative path is made absolute.
    const base::test::ScopedCurrentPath here(scratch / "sub");
    EXPECT_EQ(plan_sandbox("../clip.mp4")->canonical_path, (canonical_dir / "clip.mp4").string());
    const std::string quoted = plan_sandbox((scratch / "a \"b\" \\c.mp4").string())->profile;
    // The pattern runs on through the closing quote and one parenthesis, so it matches only where
    // the path ends the literal.
    EXPECT_NE(quoted.find(R"(/a \"b\" \\c.mp4"))"), std::string::npos) << quoted;
}

TEST(SandboxPlan, FailsWithTheSystemsTextOrItsOwn) {
    base::test::ScratchDir scratch;
    base::test::write_file(scratch / "file", "x");
    base::test::write_file(scratch / "bad\xff.mov", "x");
    std::filesystem::create_symlink(scratch / "gone", scratch / "dangling");
    std::filesystem::create_symlink("loop", scratch / "loop");
    // The dangling link exists, but resolving it fails on its target. The file with the 0xFF byte
    // exists too, so its error comes from the encoding and not from a missing file. In the last
    // case a C string would end at the nul and name /tmp.
    const std::pair<std::string, std::string> cases[] = {
        {(scratch / "missing").string(), "No such file or directory (os error 2)"},
        {(scratch / "dangling").string(), "No such file or directory (os error 2)"},
        {"", "No such file or directory (os error 2)"},
        {(scratch / "file" / "x").string(), "Not a directory (os error 20)"},
        {(scratch / "loop").string(), "Too many levels of symbolic links (os error 40)"},
        {(scratch / "bad\xff.mov").string(), "the path is not valid Unicode"},
        {std::string("/tmp\0/x", 7), "nul byte found in provided data at position: 4"},
    };
    for (const auto& [path, text] : cases) {
        EXPECT_EQ(plan_sandbox(path), std::unexpected(text)) << path;
    }
}

}  // namespace
}  // namespace drovel
