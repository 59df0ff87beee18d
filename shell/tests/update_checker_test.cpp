// The update checker's stamp, due rule and left-over folders, and the checker itself on the
// test platform's clocks with a stand-in feed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "child_process.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/main_window.hpp"
#include "shell/preference_updates.hpp"
#include "shell/update/stale_update_folders.hpp"
#include "shell/update/update_stamp.hpp"
#include "shell/update/update_texts.hpp"
#include "shell/update/updates.hpp"
#include "ui/testing/catalog_check.hpp"

namespace shell::update {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using namespace std::chrono_literals;

// The stamp is a small JSON file holding the time of the last check in seconds since 1970. Writing
// it also creates the missing folder "new", open to its owner alone.
TEST(UpdateStamp, WritesWhatItReadsAndJqAgrees) {
    base::test::ScratchDir scratch;
    const fs::path stamp = scratch.path() / "new" / "update-check.json";
    ASSERT_TRUE(write_update_stamp(stamp, 1'767'225'600));
    EXPECT_EQ(base::test::read_file(stamp), "{\n  \"last_check\": 1767225600\n}");
    // jq -e fails when the result is null or false, so exit code 0 shows that another JSON reader
    // finds the key too.
    const auto jq = testing::run_child({"/usr/bin/jq", "-e", ".last_check", stamp.string()}, {});
    EXPECT_EQ(jq.exit_code, 0);
    EXPECT_EQ(jq.out, "1767225600\n");
    struct stat info {};
    ASSERT_EQ(stat((scratch.path() / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::mt19937_64 random(45);
    for (int i = 0; i < 200; ++i) {
        // Rounds 0 and 1 take the two ends of the range. The others shift a random number right by
        // 0 to 63 bits, so short and long numbers both occur; the remainder keeps the shift below
        // 64, where it would be undefined.
        const std::uint64_t value = i < 2 ? (i == 0 ? 0 : UINT64_MAX) : random() >> (random() % 64);
        ASSERT_TRUE(write_update_stamp(stamp, value));
        EXPECT_EQ(read_update_stamp(stamp), value);
    }
}

TEST(UpdateStamp, UnreadableStampsAreNone) {
    base::test::ScratchDir scratch;
    const fs::path stamp = scratch.path() / "update-check.json";
    // The first three rows can be read: unknown keys are skipped and the whole unsigned 64-bit
    // range counts. The rest give none, with no attempt at repair: 18446744073709551616 is one
    // past the range and must not wrap to 0, "5" is not turned into a number, and a repeated key,
    // trailing text or invalid UTF-8 spoils the whole file.
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } rows[] = {
        {R"({"last_check": 5})", 5},
        {R"( {"other": [1], "last_check": 7} )", 7},
        {R"({"last_check": 18446744073709551615})", UINT64_MAX},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {"[5]", std::nullopt},
        {R"({"other": 5})", std::nullopt},
        {R"({"last_check": -1})", std::nullopt},
        {R"({"last_check": 1.5})", std::nullopt},
        {R"({"last_check": "5"})", std::nullopt},
        {R"({"last_check": 18446744073709551616})", std::nullopt},
        {R"({"last_check": 5, "last_check": 6})", std::nullopt},
        {R"({"last_check": 5} x)", std::nullopt},
        {"{\"last_check\": 5, \"n\": \"\xff\"}", std::nullopt},
    };
    for (const auto& row : rows) {
        base::test::write_file(stamp, row.text);
        EXPECT_EQ(read_update_stamp(stamp), row.value) << row.text;
    }
    fs::remove(stamp);
    EXPECT_EQ(read_update_stamp(stamp), std::nullopt);
    fs::create_directory(stamp);
    EXPECT_EQ(read_update_stamp(stamp), std::nullopt);
    EXPECT_FALSE(write_update_stamp(stamp, 1));
}

TEST(UpdateStamp, WhenACheckIsDue) {
    const std::int64_t now = 1'800'000'000;
    // Due means no stamp, a stamp at least 86,400 seconds old, or one more than 86,400 seconds
    // ahead. So now - 86,399 must wait and now - 86,400 must not; a stamp up to a day ahead, as
    // after the clock was set back a little, still holds, while one a second further is ignored. A
    // clock before 1970 gives no check even without a stamp.
    const struct {
        std::optional<std::uint64_t> last;
        std::int64_t now;
        bool due;
    } rows[] = {
        {std::nullopt, now, true},  {now - 86'399, now, false},
        {now - 86'400, now, true},  {0, now, true},
        {now, now, false},          {now + 10, now, false},
        {now + 86'400, now, false}, {now + 86'401, now, true},  // far in the future: no stamp
        {std::nullopt, -1, false},                              // a clock before 1970
        {UINT64_MAX, now, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(update_check_due(row.last, row.now), row.due)
            << (row.last ? std::to_string(*row.last) : "none") << " at " << row.now;
}

// Cuts the time to whole seconds, which can make a path look older by less than a second at most:
// the 599-second row stays under 600. The link itself is stamped, not the folder it points to.
void set_modified(const fs::path& path, std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec times[2] = {{seconds.count(), 0}, {seconds.count(), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A folder goes when its name is the given prefix, "-update-" and exactly 16 hex digits of either
// case, it is a real folder of the given user, and it is at least 600 seconds old. The rows that
// stay miss one condition at a time: 15 or 17 digits, a g, another prefix, a file, a link, another
// owner, 599 seconds, a time in the future.
TEST(StaleUpdateFolders, OnlyOldRealFoldersOfOursGo) {
    base::test::ScratchDir scratch;
    base::test::ScratchDir outside;
    base::test::write_file(outside.path() / "keep.txt", "keep");
    const fs::path tmp = scratch.path();
    const auto now = std::chrono::system_clock::now();
    const std::string p = "corvale-vantor-update-";
    const struct {
        std::string name;
        enum { Folder, File, Link, Foreign } kind;
        std::chrono::seconds age;
        bool removed;
    } rows[] = {
        {p + "0123456789abcdef", decltype(rows[0].kind)::Folder, 600s, true},
        {p + "0123456789ABCDEF", decltype(rows[0].kind)::Folder, 3600s, true},
        {p + "00000000000000aa", decltype(rows[0].kind)::Folder, 599s, false},
        {p + "0123456789abcde", decltype(rows[0].kind)::Folder, 3600s, false},
        {p + "0123456789abcdef0", decltype(rows[0].kind)::Folder, 3600s, false},
        {p + "0123456789abcdeg", decltype(rows[0].kind)::Folder, 3600s, false},
        {"other-update-0123456789abcdef", decltype(rows[0].kind)::Folder, 3600s, false},
        {p + "1111111111111111", decltype(rows[0].kind)::File, 3600s, false},
        {p + "2222222222222222", decltype(rows[0].kind)::Link, 3600s, false},
        {p + "3333333333333333", decltype(rows[0].kind)::Foreign, 3600s, false},
        {p + "4444444444444444", decltype(rows[0].kind)::Folder, -60s, false},  // in the future
    };
    for (const auto& row : rows) {
        const fs::path path = tmp / row.name;
        switch (row.kind) {
            case decltype(rows[0].kind)::Folder:
            case decltype(rows[0].kind)::Foreign:
                fs::create_directory(path);
                base::test::write_file(path / "part", "x");
                // A link inside points outside: removing the folder must not follow it.
                fs::create_directory_symlink(outside.path(), path / "escape");
                if (row.kind == decltype(rows[0].kind)::Foreign) {
                    ASSERT_EQ(lchown(path.c_str(), 54321, 54321), 0);
                }
                break;
            case decltype(rows[0].kind)::File:
                base::test::write_file(path, "x");
                break;
            case decltype(rows[0].kind)::Link:
                fs::create_directory_symlink(outside.path(), path);
                break;
        }
        // Comes last, because creating entries inside a folder sets its modification time to the
        // present.
        set_modified(path, now - row.age);
    }
    remove_stale_update_folders(tmp, "corvale-vantor", now, getuid());
    // symlink_status looks at the link itself, so a link counts as kept or removed whatever became
    // of its target.
    for (const auto& row : rows)
        EXPECT_EQ(!fs::exists(fs::symlink_status(tmp / row.name)), row.removed) << row.name;
    EXPECT_EQ(base::test::read_file(outside.path() / "keep.txt"), "keep");
}

// A listing that fails half-way ends the walk instead of escaping as an exception (which
// ends the program from its background task). The folder here is another process's mapping
// list, which the kernel refuses to list further whenever that process, of the same user,
// turns its dumpable flag off between two reads of the listing.
TEST(StaleUpdateFolders, AListingThatFailsHalfWayEndsTheWalk) {
    // Both children give up root, because root may read the listing whatever the dumpable flag
    // says and the failure would not occur. The group goes first: once the user id is dropped, the
    // process may no longer change its group.
    const auto as_nobody = [] {
        return ::geteuid() != 0 ||
               (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0);
    };
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t target = ::fork();
    ASSERT_GE(target, 0);
    // The protections alternate because the kernel merges neighbouring mappings of the same kind,
    // and 3000 equal pages would show as a few entries. _exit keeps the child from running the
    // test program's own exit work.
    if (target == 0) {
        if (!as_nobody()) ::_exit(3);
        // More mappings than one read of the listing holds.
        for (int i = 0; i < 3000; ++i)
            if (::mmap(nullptr, 4096, i % 2 ? PROT_READ : PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
                ::_exit(4);
        if (::write(ready[1], "r", 1) != 1) ::_exit(5);
        for (;;) {
            ::prctl(PR_SET_DUMPABLE, 1);
            ::prctl(PR_SET_DUMPABLE, 0);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const fs::path listing = "/proc/" + std::to_string(target) + "/map_files";
    // The walk has a process of its own so that giving up root does not touch the test, and its
    // exit status tells the outcome: 0 for a normal end, 1 for an escaped exception, 3 if root
    // could not be dropped.
    const pid_t walker = ::fork();
    ASSERT_GE(walker, 0);
    if (walker == 0) {
        if (!as_nobody()) ::_exit(3);
        // Whether the flag is off at the moment of a read is a matter of chance, hence the 2000
        // tries.
        try {
            for (int i = 0; i < 2000; ++i)
                remove_stale_update_folders(listing, "corvale-vantor",
                                            std::chrono::system_clock::now(), ::getuid());
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // The walker is awaited first, since the target's listing must exist while it walks; the
    // target does not end by itself and has to be killed.
    ASSERT_EQ(::waitpid(walker, &status, 0), walker);
    ::kill(target, SIGKILL);
    ::waitpid(target, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(UpdateTexts, EveryMessageInEveryLanguage) {
    EXPECT_TRUE(::ui::testing::catalog_is_complete(update_texts.data()));
}

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div().size_full(); }
};

const updater::AvailableUpdate kNewer{
    {1, 3, 0}, "Faster export.", "https://example.com/l", std::string(64, 'a'), 10};

// Runs the checker on two clocks: advance_clock makes its timers fire, and the wall clock decides
// whether a check is due and what the stamp says. Prompts are recorded and answered instead of
// shown, and the feed is the answer field. The installed functions point back at the fixture, so a
// test can change answer or checks_enabled between checks.
class Checker : public ::testing::Test {
  protected:
    void SetUp() override {
        set_app(lumora_identity());
        wall_clock_at(8s, kStart);
        // Stored as "message | detail", so a prompt without a detail ends in " | ". The first
        // button is picked.
        platform().set_prompt_responder([this](const pui::PromptRequest& request) {
            prompts.push_back(request.message + " | " + request.detail.value_or(""));
            return std::optional<std::size_t>(0);
        });
        pui::WindowOptions options;
        auto handle = test.app().open_window<Blank>(options, [](pui::Window&, pui::App& a) {
            return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
        });
        test.app().set_global(MainWindow{*handle});
    }

    pui::TestPlatform& platform() { return test.platform(); }
    // Sets the wall clock so that it reads `seconds` after `from_now` has passed.
    void wall_clock_at(std::chrono::seconds from_now, std::int64_t seconds) {
        // wall_clock_at(8s, kStart) sets the clock to kStart - 8, and it reads kStart when the
        // first check comes 8 seconds later.
        platform().set_wall_clock(
            std::chrono::system_clock::time_point(std::chrono::seconds(seconds) - from_now));
    }
    fs::path stamp() const { return scratch.path() / "update-check.json"; }

    pui::Entity<Updates> install(bool configured = true) {
        UpdateServices services;
        services.make_source = [configured]() -> std::optional<updater::UpdateSource> {
            if (!configured) return std::nullopt;
            return updater::UpdateSource{"https://example.com/feed", {}, false};
        };
        services.fetch = [this](const updater::UpdateSource&) {
            ++fetches;
            return answer;
        };
        services.checks_enabled = [this](pui::App&) { return checks_enabled; };
        services.stamp_path = stamp();
        return install_update_checker(test.app(), std::move(services));
    }
    UpdateStatus::Kind kind(const pui::Entity<Updates>& updates) {
        return test.app().read(updates).status.kind;
    }

    static constexpr std::int64_t kStart = 1'800'000'000;
    pui::TestApp test;
    base::test::ScratchDir scratch;
    int fetches = 0;
    CheckResult answer = std::optional<updater::AvailableUpdate>();
    bool checks_enabled = true;
    std::vector<std::string> prompts;
};

TEST_F(Checker, ChecksEightSecondsInThenEveryHourWhenDue) {
    const auto updates = install();
    platform().advance_clock(7s);
    EXPECT_EQ(fetches, 0);
    platform().advance_clock(1s);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(kind(updates), UpdateStatus::Kind::Idle);
    EXPECT_EQ(read_update_stamp(stamp()), static_cast<std::uint64_t>(kStart));
    EXPECT_TRUE(prompts.empty());  // an automatic check tells nobody

    // The stamp is fresh for a day: the hourly evaluations find nothing due until then.
    wall_clock_at(3600s, kStart + 86'399);
    // At this tick the stamp is 86,399 seconds old, one short of a day. The next tick finds it
    // 86,400 old and fetches.
    platform().advance_clock(3600s);
    EXPECT_EQ(fetches, 1);
    wall_clock_at(3600s, kStart + 86'400);
    platform().advance_clock(3600s);
    EXPECT_EQ(fetches, 2);

    answer = kNewer;
    wall_clock_at(3600s, kStart + 3 * 86'400);
    platform().advance_clock(3600s);
    EXPECT_EQ(kind(updates), UpdateStatus::Kind::Available);
    EXPECT_EQ(test.app().read(updates).status.available, kNewer);

    // A failed check leaves the stamp as it was, so the next hour tries again.
    answer = std::unexpected(updater::UpdateError::http_status(404));
    wall_clock_at(3600s, kStart + 5 * 86'400);
    platform().advance_clock(3600s);
    // A failed automatic check also clears the update found earlier: the status goes from
    // Available to Idle.
    EXPECT_EQ(kind(updates), UpdateStatus::Kind::Idle);
    EXPECT_EQ(read_update_stamp(stamp()), static_cast<std::uint64_t>(kStart + 3 * 86'400));
    const int before = fetches;
    // The wall clock is not set again; it runs on by an hour and the old stamp is still overdue.
    platform().advance_clock(3600s);
    EXPECT_EQ(fetches, before + 1);
}

TEST_F(Checker, TheStampDecidesTheFirstCheck) {
    const struct {
        std::string stamp;
        int fetches;
    } rows[] = {
        {"{\"last_check\": " + std::to_string(kStart - 86'399) + "}", 0},
        {"{\"last_check\": " + std::to_string(kStart - 86'400) + "}", 1},
        {"{\"last_check\": -1}", 1},
        {"{\"last_check\": " + std::to_string(kStart + 100) + "}", 0},
        {"{\"last_check\": " + std::to_string(kStart + 86'401) + "}", 1},
    };
    // Five rounds of 8 seconds stay well below the hourly interval, so a checker from an earlier
    // round cannot add a fetch to a later one.
    for (const auto& row : rows) {
        base::test::write_file(stamp(), row.stamp);
        fetches = 0;
        wall_clock_at(8s, kStart);
        install();
        platform().advance_clock(8s);
        EXPECT_EQ(fetches, row.fetches) << row.stamp;
    }
}

// The automatic checks ask the installed preference: with it off, the feed server on this
// machine is never asked; with it on, it is asked once.
TEST_F(Checker, TheAutomaticCheckFollowsTheInstalledPreference) {
    const fs::path cert = scratch.path() / "cert.pem", key = scratch.path() / "key.pem";
    const auto made = testing::run_child(
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string(), "-out", cert.string(),
         "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        {});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const fs::path port_file = scratch.path() / "port", requests = scratch.path() / "requests";
    testing::ReadyChild server(
        {LUMORA_PYTHON, std::string(LUMORA_TEST_DATA) + "/request_log_server.py", cert.string(),
         key.string(), port_file.string(), requests.string()},
        {});
    ASSERT_TRUE(server.ready());
    const std::string feed = "https://127.0.0.1:" + base::test::read_file(port_file) + "/feed.json";

    for (const bool on : {false, true}) {
        // The log and the stamp are cleared for each round: a fresh stamp would hold back the
        // check and make an empty log prove nothing.
        base::test::write_file(requests, "");
        fs::remove(stamp());
        Preferences preferences;
        preferences.check_updates = on;
        install_preferences(std::make_shared<const Preferences>(preferences), test.app());
        // checks_enabled is left unset, unlike in install, so the checker goes by the preference
        // installed above.
        UpdateServices services;
        services.make_source = [feed] {
            return std::optional(updater::UpdateSource{feed, {}, /*allow_local=*/true});
        };
        services.fetch = [ca = cert.string()](const updater::UpdateSource& source) {
            updater::HttpAgentOptions options;
            options.ca_file = ca;
            return updater::fetch_update_manifest(source, options);
        };
        services.stamp_path = stamp();
        const auto updates = install_update_checker(test.app(), std::move(services));
        platform().advance_clock(8s);
        test.run_until_parked();
        EXPECT_EQ(base::test::read_file(requests), on ? "/feed.json\n" : "") << on;
        EXPECT_EQ(kind(updates), UpdateStatus::Kind::Idle);
    }
    EXPECT_EQ(server.finish(), 0);
}

TEST_F(Checker, WithChecksOffAManualCheckStillRunsAndStamps) {
    checks_enabled = false;
    install();
    // Covers the first evaluation and five hourly ones. The setting stops these, but not the
    // manual check that follows.
    platform().advance_clock(8s + 5 * 3600s);
    EXPECT_EQ(fetches, 0);
    check_for_updates_manually(test.app());
    test.run_until_parked();
    EXPECT_EQ(fetches, 1);
    const auto jq = testing::run_child({"/usr/bin/jq", "-e", ".last_check", stamp().string()}, {});
    EXPECT_EQ(jq.exit_code, 0);
    EXPECT_EQ(
        prompts,
        (std::vector<std::string>{"Lumora is up to date | Version 1.2.1 is the newest one."}));
}

TEST_F(Checker, AManualCheckAlwaysAnswers) {
    const struct {
        CheckResult answer;
        std::string prompt;
        UpdateStatus::Kind kind;
    } rows[] = {
        {std::optional<updater::AvailableUpdate>(),
         "Lumora is up to date | Version 1.2.1 is the newest one.", UpdateStatus::Kind::Idle},
        {kNewer, "Lumora 1.3.0 is available | Faster export.", UpdateStatus::Kind::Available},
        {std::unexpected(updater::UpdateError::network("timed out")),
         "Couldn’t check for updates | Check your internet connection and try again.",
         UpdateStatus::Kind::Idle},
    };
    const auto updates = install();
    for (const auto& row : rows) {
        prompts.clear();
        answer = row.answer;
        check_for_updates_manually(test.app());
        // The status changes within the call; the result and its prompt come when the queued work
        // is run.
        EXPECT_EQ(kind(updates), UpdateStatus::Kind::Checking);
        test.run_until_parked();
        EXPECT_EQ(kind(updates), row.kind);
        EXPECT_EQ(prompts, std::vector<std::string>{row.prompt});
    }
}

TEST_F(Checker, WithoutASourceTheManualCheckSaysSo) {
    const auto updates = install(false);
    check_for_updates_manually(test.app());
    test.run_until_parked();
    platform().advance_clock(8s);
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(kind(updates), UpdateStatus::Kind::Idle);
    EXPECT_EQ(prompts, (std::vector<std::string>{"This version doesn’t check for updates. | "}));
}

TEST_F(Checker, AManualRequestDuringACheckMakesItTheUsersAndNothingReplacesIt) {
    const auto updates = install();
    // An automatic check is running (its fetch has not run yet) when the user asks.
    test.app().update(
        updates, [](Updates& u, pui::Context<Updates>& cx) { start_update_check(u, cx, false); });
    // The running check was started with false, as an automatic one. The request turns its manual
    // flag on rather than starting another, which is why one fetch and one prompt follow.
    check_for_updates_manually(test.app());
    EXPECT_TRUE(test.app().read(updates).manual);
    test.run_until_parked();
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(
        prompts,
        (std::vector<std::string>{"Lumora is up to date | Version 1.2.1 is the newest one."}));

    // A user's check is running when the automatic one comes due: it is left alone.
    prompts.clear();
    // Without this the stamp of the first check would still be fresh and the automatic check would
    // not be due, so the case would show nothing.
    fs::remove(stamp());
    check_for_updates_manually(test.app());
    platform().advance_clock(8s);
    test.run_until_parked();
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(Checker, WithoutAMainWindowTheManualCheckDoesNothing) {
    install();
    // An id that belongs to no open window: the request ends before a fetch is made.
    test.app().set_global(MainWindow{pui::AnyWindowHandle(pui::WindowId{987654})});
    check_for_updates_manually(test.app());
    test.run_until_parked();
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(prompts.empty());
}

}  // namespace
}  // namespace shell::update
