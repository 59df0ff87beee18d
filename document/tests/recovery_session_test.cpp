/*
 * Starts recovery sessions in real scratch folders and checks both the slots handed back and what
 * is left on disk. A session counts as live while its lock file is held, so the tests about
 * liveness fork a child that meets the lock as another process would. Children report through
 * their exit status, because a failed expectation inside them would not reach the parent. Opening
 * by data folder publishes one session for the whole process; a child forked afterwards would
 * inherit it, so the tests needing an unpublished state fork first and come before the one that
 * publishes in the parent.
 */
#include "document/recovery/recovery_session.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "recovery_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;

// Sorted, because directory iteration has no specified order and the callers compare whole lists.
std::vector<fs::path> entries_of(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// True when another process cannot lock the session folder's "session.lock".
bool held_elsewhere(const fs::path& session) {
    // The child exits 0 when the lock is refused. It leaves by _exit, which runs no destructors
    // and flushes no inherited test output, so its copy of the parent's session is not torn down.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(platform::sys::LockFile::take(session / "session.lock") ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that died from a signal has no exit status to trust, so it does not count as a
    // refused lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RecoverySession, FirstStartMakesALockedSessionFolder) {
    // Neither "data" nor "recovery" is made here, so the start has to create both levels.
    const fs::path recovery = fresh_folder("first_start") / "data" / "recovery";
    RecoveryStart start = start_recovery_session(recovery);
    EXPECT_TRUE(start.slots.empty());
    ASSERT_TRUE(start.session);
    const fs::path folder = start.session->folder();
    EXPECT_EQ(folder.parent_path(), recovery);
    EXPECT_TRUE(std::regex_match(folder.filename().string(), std::regex("[0-9a-f]{16}")));
    EXPECT_TRUE(fs::is_regular_file(folder / "session.lock"));
    EXPECT_TRUE(held_elsewhere(folder));

    // The path was copied out above, so it stays usable after the session object is destroyed.
    start.session.reset();
    EXPECT_FALSE(held_elsewhere(folder)) << "the lock ends with the session";
}

TEST(RecoverySession, TakesEndedSessionsAndLeavesLiveOnes) {
    const fs::path root = fresh_folder("ended_sessions");
    const fs::path recovery = root / "recovery";
    const fs::path with_slots = recovery / "aaaaaaaaaaaaaaaa";
    const fs::path without_lock = recovery / "bbbbbbbbbbbbbbbb";
    const fs::path only_leftovers = recovery / "cccccccccccccccc";
    make_slot(with_slots, 1, {"kept", std::nullopt, 10});
    make_slot(without_lock, 2, {"unlocked", std::nullopt, 20});
    // A journal without its info file is no slot, so this folder has nothing to offer and is
    // expected to go, lock and temporary file included.
    fs::create_directories(only_leftovers / "3.journal");
    write_text(only_leftovers / "session.lock", "");
    write_text(only_leftovers / "4.json.tmp", "");
    write_text(recovery / "plain-file", "x");

    // This start already runs over the ended sessions; the second one must still list their slots,
    // so starting does not use them up.
    RecoveryStart live = start_recovery_session(recovery);
    ASSERT_TRUE(live.session);
    make_slot(live.session->folder(), 5, {"live", std::nullopt, 50});

    // A second start, with the first one's session still held.
    RecoveryStart second = start_recovery_session(recovery);
    std::vector<std::string> names;
    for (const auto& slot : second.slots) names.push_back(slot.name);
    // Newest first: 20 comes before 10. Had the held session been taken too, "live" with 50 would
    // lead the list.
    EXPECT_EQ(names, (std::vector<std::string>{"unlocked", "kept"}));
    // Taking an ended session that has no lock file creates one in it.
    EXPECT_TRUE(fs::is_regular_file(without_lock / "session.lock"));
    EXPECT_TRUE(fs::exists(with_slots / "1.json"));
    EXPECT_FALSE(fs::exists(only_leftovers));
    EXPECT_TRUE(fs::exists(recovery / "plain-file"));
    EXPECT_TRUE(fs::exists(live.session->folder() / "5.json"));
    EXPECT_TRUE(held_elsewhere(live.session->folder()));
}

TEST(RecoverySession, ASecondLiveProcessNeverTakesTheSession) {
    const fs::path recovery = fresh_folder("second_process") / "recovery";
    RecoveryStart first = start_recovery_session(recovery);
    ASSERT_TRUE(first.session);
    // Gives the child's start something it could wrongly offer as left over.
    make_slot(first.session->folder(), 1, {"mine", std::nullopt, 1});

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryStart other = start_recovery_session(recovery);
        const bool separate = other.session && other.session->folder() != first.session->folder();
        // Success needs both halves: no slots offered from the held session, and a folder
        // different from the parent's.
        _exit(other.slots.empty() && separate ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's slot must also outlast the child's start, not just stay out of its list.
    EXPECT_EQ(scan_recovery_slots(first.session->folder()).size(), 1u);
}

TEST(RecoverySession, AnEndedSessionWithoutLockOrSlotsIsRemoved) {
    const fs::path recovery = fresh_folder("no_lock_no_slots") / "recovery";
    // The journal has no "2.json" beside it, so there is nothing to recover and the missing lock
    // file does not keep the folder.
    fs::create_directories(recovery / "abababababababab" / "2.journal");
    const RecoveryStart start = start_recovery_session(recovery);
    EXPECT_TRUE(start.slots.empty());
    EXPECT_FALSE(fs::exists(recovery / "abababababababab"));
}

TEST(RecoverySession, ARecoveryFolderThatCannotBeMadeGivesNoSession) {
    const fs::path root = fresh_folder("unmakeable");
    // A regular file sits where a parent folder is needed, so creating the path must fail. The
    // start reports that as an empty session instead of throwing, and leaves the file in place.
    write_text(root / "data", "a file where the data folder should be");
    const RecoveryStart start = start_recovery_session(root / "data" / "recovery");
    EXPECT_TRUE(start.slots.empty());
    EXPECT_FALSE(start.session);
    EXPECT_TRUE(fs::is_regular_file(root / "data"));
}

TEST(RecoverySession, SlotsOfSeveralSessionsComeNewestFirstWithStableTies) {
    const fs::path recovery = fresh_folder("ordering") / "recovery";
    make_slot(recovery / "1111111111111111", 1, {"a", std::nullopt, 5});
    make_slot(recovery / "2222222222222222", 1, {"b", std::nullopt, 9});
    make_slot(recovery / "3333333333333333", 1, {"c", std::nullopt, 5});
    make_slot(recovery / "3333333333333333", 2, {"d", std::nullopt, 7});
    // Times are compared as signed numbers: read as unsigned, -3 would become huge and come first
    // instead of last.
    make_slot(recovery / "4444444444444444", 1, {"e", std::nullopt, -3});  // before 1970

    const RecoveryStart start = start_recovery_session(recovery);
    std::vector<std::int64_t> times;
    for (const auto& slot : start.slots) times.push_back(slot.saved_at);
    EXPECT_EQ(times, (std::vector<std::int64_t>{9, 7, 5, 5, -3}));
    EXPECT_EQ(start.slots[0].name, "b");
    EXPECT_EQ(start.slots[1].name, "d");
    // The two slots saved at 5 keep the order in which their folders were listed.
    std::vector<std::string> found;
    // Listing order is not specified, so the expected order of "a" and "c" is read from the folder
    // itself rather than assumed from the names.
    for (const auto& entry : fs::directory_iterator(recovery)) {
        const std::string name = entry.path().filename().string();
        if (name == "1111111111111111") found.push_back("a");
        if (name == "3333333333333333") found.push_back("c");
    }
    EXPECT_EQ((std::vector<std::string>{start.slots[2].name, start.slots[3].name}), found);
}

TEST(RecoverySession, LinksPlantedInTheRecoveryFolderDeleteNothingOutsideIt) {
    const fs::path root = fresh_folder("planted_links");
    Outside outside(root);
    const fs::path recovery = root / "recovery";
    fs::create_directories(recovery);
    // A link posing as an empty ended session, and one inside an ended session.
    fs::create_directory_symlink(outside.folder, recovery / "dddddddddddddddd");
    const fs::path dead = recovery / "eeeeeeeeeeeeeeee";
    fs::create_directories(dead);
    // The info is valid, so the linked journal is the sole reason this slot is not offered. With
    // no slot left, the session is deleted, which must unlink its links without entering them.
    write_text(dead / "3.json", *write_info_json({"linked", std::nullopt, 3}));
    fs::create_directory_symlink(outside.folder, dead / "3.journal");
    fs::create_directory_symlink(outside.folder, dead / "more");
    // A lock file that is a link is refused, and its session left alone.
    const fs::path lock_link = recovery / "ffffffffffffffff";
    fs::create_directories(lock_link);
    // The target does not exist yet: opening the lock through the link with creation allowed would
    // make "made.lock" outside the recovery folder.
    fs::create_symlink(outside.folder / "made.lock", lock_link / "session.lock");

    const RecoveryStart start = start_recovery_session(recovery);
    EXPECT_TRUE(start.slots.empty());
    EXPECT_TRUE(outside.intact());
    EXPECT_FALSE(fs::exists(outside.folder / "made.lock"));
    // is_symlink looks at the link itself, so this shows that the link was left in place, not just
    // that its target exists.
    EXPECT_TRUE(fs::is_symlink(recovery / "dddddddddddddddd"));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(lock_link));
}

TEST(RecoverySession, OpeningCreatesAPrivateDataFolder) {
    const fs::path data = fresh_folder("private_data") / "share" / "com.example.lumora";
    // In a process of its own, so that this one publishes its session only once.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool empty = open_recovery_session(data).empty();
        const bool published = recovery_session() != nullptr;
        // Exactly owner read, write and search (0700): one bit for group or others fails the
        // comparison.
        const bool private_mode =
            (fs::status(data).permissions() & fs::perms::all) == fs::perms::owner_all;
        _exit(empty && published && private_mode ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RecoverySession, WithoutADataFolderThereIsNoSession) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool empty = open_recovery_session(std::nullopt).empty();
        // With no session published there is nowhere to write. The call must simply return, since
        // a crash here would keep the child from exiting with 0.
        write_recovery_info(1, {"nowhere", std::nullopt, 1});
        _exit(empty && recovery_session() == nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RecoverySession, OpeningPublishesOneSessionForTheProcess) {
    const fs::path data = fresh_folder("published") / "share" / "com.example.lumora";
    // Made before opening, so that the first call finds an ended session to offer.
    make_slot(recovery_folder(data) / "0000000000000001", 4, {"left", std::nullopt, 4});

    const auto slots = open_recovery_session(data);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].name, "left");
    const RecoverySession* session = recovery_session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->folder().parent_path(), recovery_folder(data));

    // Without a folder argument, the write goes to the published session. It makes just the info
    // file, and "6.json" sorts before "session.lock" as digits precede letters.
    write_recovery_info(6, {"tab", std::nullopt, 60});
    EXPECT_EQ(
        entries_of(session->folder()),
        (std::vector<fs::path>{session->folder() / "6.json", session->folder() / "session.lock"}));
    discard_recovery_slot(6);
    EXPECT_FALSE(fs::exists(session->folder() / "6.json"));

    // A second call neither offers the slots again nor makes another session folder.
    const auto before = entries_of(recovery_folder(data));
    // The "left" slot is still on disk, so the empty result comes from the session being published
    // already, not from a lack of slots.
    EXPECT_TRUE(open_recovery_session(data).empty());
    EXPECT_EQ(entries_of(recovery_folder(data)), before);
    // A different data folder changes nothing either: it is not even created.
    const fs::path other = fresh_folder("published_again") / "data";
    EXPECT_TRUE(open_recovery_session(other).empty());
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(recovery_session(), session) << "the first session stays published";
}

}  // namespace
}  // namespace document
