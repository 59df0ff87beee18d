/*
 * Checks that replace_file_atomically puts a whole new text in place of a file or leaves the old
 * one alone, with an error text for the caller. Each test ends by looking for temporary files left
 * in its scratch folder, after failures as well as successes.
 */
#include "interchange/text_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/testing/scratch_dir.hpp"

namespace interchange {
namespace {

using base::test::read_file;
using base::test::ScratchDir;
using base::test::temp_leftovers;
using base::test::write_file;

TEST(ReplaceFileAtomically, FailureTexts) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "folder");
    write_file(dir / "locked.srt", "old");
    ::chmod((dir / "locked.srt").c_str(), 0444);
    EXPECT_EQ(replace_file_atomically(dir / "folder", "new"),
              std::unexpected(std::string("the target is a folder")));
    // A rename needs write permission on the folder, not on the file it replaces, so without a
    // check of its own the function would overwrite a read-only file.
    EXPECT_EQ(replace_file_atomically(dir / "locked.srt", "new"),
              std::unexpected(std::string("the file is read-only")));
    EXPECT_EQ(read_file(dir / "locked.srt"), "old");

    // The folder itself is missing here. The message begins with the system's own text; what may
    // follow it is left open.
    const auto missing = replace_file_atomically(dir / "none" / "x.srt", "new");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("No such file or directory")) << missing.error();
    EXPECT_TRUE(temp_leftovers(dir.path()).empty());
}

TEST(ReplaceFileAtomically, ARelativeNameIsReplacedInTheCurrentFolder) {
    ScratchDir dir;
    write_file(dir / "x.srt", "old");
    // A second name of the old file keeps the old text: the new one was renamed into place.
    ASSERT_EQ(::link((dir / "x.srt").c_str(), (dir / "kept").c_str()), 0);
    {
        const base::test::ScopedCurrentPath here(dir.path());
        // A bare name has an empty parent path, so this covers the case where the temporary file's
        // folder cannot be taken from the name.
        ASSERT_TRUE(replace_file_atomically("x.srt", "new text").has_value());
    }
    EXPECT_EQ(read_file(dir / "x.srt"), "new text");
    EXPECT_EQ(read_file(dir / "kept"), "old");
    EXPECT_TRUE(temp_leftovers(dir.path()).empty());
}

TEST(ReplaceFileAtomically, AReaderSeesOnlyWholeTexts) {
    ScratchDir dir;
    const auto target = dir / "captions.vtt";
    // Two texts of very different length and content, so that an empty, cut-off or mixed reading
    // equals neither and counts as torn.
    const std::string texts[] = {std::string(70000, 'a'), std::string(3, 'b') + "\n"};
    write_file(target, texts[0]);
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        while (!done.load()) {
            const std::string seen = read_file(target);
            if (seen != texts[0] && seen != texts[1]) ++torn;
            ++reads;
        }
    });
    // Starts with the short text and ends on texts[0], as 1000 is even; the last check relies on
    // that.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(replace_file_atomically(target, texts[i % 2]).has_value());
    // Let the reader look at the last text at least once more.
    const int before = reads.load();
    while (reads.load() < before + 2) std::this_thread::yield();
    // The wait is for two more reads because the first may have begun before the last replacement;
    // the second surely began after it.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(read_file(target), texts[0]);
    EXPECT_TRUE(temp_leftovers(dir.path()).empty());
}

}  // namespace
}  // namespace interchange
