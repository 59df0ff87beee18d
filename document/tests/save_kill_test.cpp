// Saves killed at random moments: the file on disk is always one whole version.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>

#include "base/json_write.hpp"
#include "base/testing/scratch_dir.hpp"
#include "container/abandoned_saves.hpp"
#include "document/container/container_read.hpp"
#include "document/container/project_write.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// A project with 400,000 random letters, seeded by `fill`: the same letter gives the same text,
// and different letters give different texts. A random choice of 26 letters holds about 4.7 bits,
// so compression cannot shrink it far below 235 kB, and a save takes long enough to be interrupted
// midway.
ProjectFileData version(char fill) {
    ProjectFileData data;
    base::JsonObject document;
    std::mt19937 random{std::uint32_t(fill)};
    std::string text(400'000, fill);
    for (char& c : text) c = char('a' + random() % 26);
    document.insert("text", std::move(text));
    data.document = std::move(document);
    return data;
}

struct Temporaries {
    std::size_t with_content = 0;
    std::size_t empty = 0;
    std::size_t empty_and_old = 0;  // older than saves let an empty file live
    // empty_and_old is a subset of empty, so adding it would count those files twice.
    std::size_t all() const { return with_content + empty; }
};

// Counts names that start with a dot and end in ".tmp". The folder should be quiet meanwhile: the
// loop below calls this after the killed child has been reaped.
Temporaries temporaries(const fs::path& folder) {
    Temporaries found;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(".") || !name.ends_with(".tmp")) continue;
        if (e.file_size() > 0) {
            ++found.with_content;
        } else {
            ++found.empty;
            // Adds 1 when the file is more than three seconds old: one written 4 seconds ago
            // counts, one written 2 seconds ago does not.
            found.empty_and_old += e.last_write_time() + std::chrono::seconds(3) < now;
        }
    }
    return found;
}

TEST(KilledSaves, TheFileIsAlwaysAWholeVersionAndTheNextSaveCleansUp) {
    base::test::ScratchDir dir;
    const fs::path target = dir / "loop.vproj";
    const ProjectFileData versions[] = {version('a'), version('b')};
    const std::string documents[] = {base::write_json(versions[0].document),
                                     base::write_json(versions[1].document)};
    // Puts a whole version in place before the first kill, so a child killed before finishing a
    // save still leaves a readable file.
    ASSERT_TRUE(write_project_file(target, versions[0], false));

    // The fixed seed repeats the delays, but where in a save each kill lands still depends on the
    // machine.
    std::mt19937 random(7);
    std::size_t killed_while_writing = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternates the versions, starting with the second, until killed. The loop has no
            // exit, so the child cannot return into the test runner.
            for (std::size_t i = 1;; ++i) (void)write_project_file(target, versions[i % 2], false);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(500, 30'000)(random)));
        // SIGKILL cannot be caught, so no cleanup code runs in the child.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting first makes sure the child is gone, and its descriptors and locks with it,
        // before the folder is inspected.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto entries = read_container(target);
        ASSERT_TRUE(entries) << "round " << round << ": " << entries.error().display();
        // Either version is acceptable, since the kill may fall before or after the new file takes
        // the old one's place; a mixture or a cut-off text matches neither.
        const std::string document(entries->document->begin(), entries->document->end());
        EXPECT_TRUE(document == documents[0] || document == documents[1]) << "round " << round;
        // The killed save's file, at most, and those left empty by saves killed just after
        // making them, which the next saves remove once they are old enough.
        const Temporaries left = temporaries(dir.path());
        EXPECT_LE(left.with_content, 1u) << "round " << round;
        EXPECT_EQ(left.empty_and_old, 0u) << "round " << round;
        killed_while_writing += left.with_content;
    }
    ::sleep(2);
    // The pause has let the empty leftovers grow old enough, so one undisturbed save must clear
    // temporaries of both kinds.
    ASSERT_TRUE(write_project_file(target, versions[0], false));
    EXPECT_EQ(temporaries(dir.path()).all(), 0u);
    // Printed, not checked, because the count depends on timing.
    std::cout << killed_while_writing << " of 60 kills left a temporary file\n";
}

std::string container_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// An empty file made `seconds` ago.
void empty_file(const fs::path& path, int seconds) {
    std::ofstream{path};
    // The stream above is a temporary, closed at the end of its statement, so nothing touches the
    // file after its time is set back.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// The name shape by which an empty file is recognised as a save's own, having no contents to tell
// it by.
std::string save_name(std::string_view six) {
    return std::string(kSaveTempPrefix) + std::string(six) + ".tmp";
}

// Removal needs a lock that can be taken, plus proof of origin: a file with contents must begin
// like a project container, and an empty one must have a save's name and enough age. Each file
// below varies one of these conditions.
TEST(KilledSaves, OnlyAbandonedProjectSavesAreRemoved) {
    base::test::ScratchDir dir;
    ASSERT_TRUE(write_project_file(dir / "a.vproj", version('a'), false));
    // Prefixes of a real container stand in for saves cut off at different points.
    const std::string container = container_bytes(dir / "a.vproj");
    std::ofstream(dir / ".Abandn.tmp", std::ios::binary) << container.substr(0, 100);
    std::ofstream(dir / save_name("Abandn"), std::ios::binary) << container.substr(0, 100);
    // 38 bytes are a ZIP local header (30) plus the entry name "mimetype" (8), enough to recognise
    // the container. The 45 bytes below add part of the entry's data, and 37 cut off the name's
    // last letter.
    std::ofstream(dir / ".Header.tmp", std::ios::binary) << container.substr(0, 38);
    std::ofstream(dir / ".Cutoff.tmp", std::ios::binary) << container.substr(0, 45);
    std::ofstream(dir / ".Shortr.tmp", std::ios::binary) << container.substr(0, 37);
    std::ofstream(dir / ".Foreig.tmp", std::ios::binary) << "another program's file";
    // Has the same bytes as the abandoned file; only the lock taken below sets it apart.
    std::ofstream(dir / ".Living.tmp", std::ios::binary) << container.substr(0, 100);
    empty_file(dir / save_name("Empty0"), 0);
    empty_file(dir / save_name("OldEmp"), 10);
    empty_file(dir / save_name("Locked"), 10);
    empty_file(dir / ".OldEmp.tmp", 10);  // another program's, still writing
    // A whole container, but the name lacks the leading dot, so it is not taken for a temporary.
    std::ofstream(dir / "Abandn.tmp", std::ios::binary) << container;
    const int live = ::open((dir / ".Living.tmp").c_str(), O_RDONLY);
    // flock locks belong to the open file description, so this one also blocks an attempt made in
    // the same process through another open of the file.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const int held = ::open((dir / save_name("Locked")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Cleaning up is part of saving, so this one call triggers the removals checked below.
    ASSERT_TRUE(write_project_file(dir / "a.vproj", version('b'), false));
    EXPECT_FALSE(fs::exists(dir / ".Abandn.tmp"));
    EXPECT_FALSE(fs::exists(dir / save_name("Abandn")));
    EXPECT_FALSE(fs::exists(dir / ".Header.tmp")) << "killed before the mimetype's data";
    EXPECT_FALSE(fs::exists(dir / ".Cutoff.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".Shortr.tmp")) << "not even a whole header";
    EXPECT_TRUE(fs::exists(dir / ".Foreig.tmp"));
    EXPECT_TRUE(fs::exists(dir / ".Living.tmp"));
    EXPECT_TRUE(fs::exists(dir / save_name("Empty0"))) << "too young to be abandoned";
    EXPECT_FALSE(fs::exists(dir / save_name("OldEmp"))) << "a save killed before its lock";
    EXPECT_TRUE(fs::exists(dir / save_name("Locked")));
    EXPECT_TRUE(fs::exists(dir / ".OldEmp.tmp")) << "empty files of another shape stay";
    EXPECT_TRUE(fs::exists(dir / "Abandn.tmp"));
    ::close(live);
    ::close(held);
}

// Where no lock can be taken, no lock shows a file to be abandoned: the save goes on and
// removes nothing.
TEST(KilledSaves, WhereLocksFailNothingIsRemoved) {
    base::test::ScratchDir dir;
    ASSERT_TRUE(write_project_file(dir / "a.vproj", version('a'), false));
    const std::string container = container_bytes(dir / "a.vproj");
    // Both leftovers are of kinds the previous test sees removed, so their survival here comes
    // from the failing locks.
    std::ofstream(dir / save_name("Abandn"), std::ios::binary) << container.substr(0, 100);
    empty_file(dir / save_name("OldEmp"), 10);
    {
        // Replaces the lock call inside this block with one that fails as flock does, returning -1
        // and setting errno. ENOLCK says that no lock is available, not that someone else holds
        // it.
        const ScopedLockCall no_locks([](int, int) {
            errno = ENOLCK;
            return -1;
        });
        // Passing true keeps the previous version as "a.bak.vproj", which shows that the save ran
        // to its end without locks.
        ASSERT_TRUE(write_project_file(dir / "a.vproj", version('b'), true));
    }
    EXPECT_EQ(container_bytes(dir / "a.bak.vproj"), container);
    EXPECT_TRUE(fs::exists(dir / save_name("Abandn")));
    EXPECT_TRUE(fs::exists(dir / save_name("OldEmp")));
    // The two planted files and no third: the save left no temporary of its own.
    EXPECT_EQ(temporaries(dir.path()).all(), 2u);
}

}  // namespace
}  // namespace document::container
