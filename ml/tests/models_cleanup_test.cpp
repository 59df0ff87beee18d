/*
 * Tests the clean-up of a models folder in which several programs each leave a list of the model
 * versions they use. A run writes this program's list, keeps a version folder if this catalogue or
 * a recent enough list names it, and removes other versions of the models in this catalogue along
 * with old partial downloads. Links are removed, replaced or left as they are, not followed. The
 * tests set file times relative to a fixed clock, call clean(), and look at what remains.
 */
#include "ml/models/models_cleanup.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "catalogue_text.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using testing::test_model;

// The clean-up is handed this time as its clock, so the ages below do not depend on the day the
// test runs.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kDay = 86'400;

class ModelsCleanup : public ::testing::Test {
  protected:
    fs::path folder = fs::temp_directory_path() /
                      ("lumora-cleanup-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Catalogue catalogue;

    void SetUp() override {
        catalogue.base_url = "https://example.org";
        catalogue.model = {test_model("a", "alpha"), test_model("b", "beta")};
        catalogue.model[0].version = "2";
    }
    void TearDown() override { fs::remove_all(folder); }

    // A file with its modification time `age` seconds before kNow (negative: in the future).
    void make(const fs::path& relative, const std::string& text, std::int64_t age = 0) {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        set_age(relative, age);
    }
    void set_age(const fs::path& relative, std::int64_t age) {
        // With -h a link itself is stamped, not the file it points to, and @ takes seconds since
        // the epoch, so a negative age lands in the future.
        const std::string command = "touch -h -d @" + std::to_string(kNow - age) + " '" +
                                    (folder / relative).string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void clean() {
        clean_models_folder(folder, "org.example.app", catalogue,
                            Clock::time_point(std::chrono::seconds(kNow)));
    }
    bool here(const fs::path& relative) const {
        // symlink_status looks at the entry itself, so a link counts as present even when its
        // target is gone.
        return fs::exists(fs::symlink_status(folder / relative));
    }
};

TEST_F(ModelsCleanup, KeepsWhatRecentListsName) {
    make("alpha/1/f.bin", "old version");
    make("alpha/2/f.bin", "this version");
    make("beta/1/f.bin", "kept by our list");
    make("beta/9/f.bin", "named by a recent list");
    make("beta/8/f.bin", "named by an old list only");
    make("beta/7/f.bin", "named by a large list only");
    make("beta/6/f.bin", "named by a CRLF list only");
    make("beta/stray", "a stray file");
    make("gamma/1/f.bin", "not our model: never looked at");
    // Lists of 119 and 121 days stand on either side of the age limit.
    make(".catalogues/org.other.recent.txt", "beta/9\n", 119 * kDay);
    make(".catalogues/org.other.old.txt", "beta/8\n", 121 * kDay);
    // The first line is 7 bytes, so the file has exactly 70'000. Such a large list is not used,
    // yet it is not removed either.
    make(".catalogues/org.other.large.txt", "beta/7\n" + std::string(70'000 - 7, 'x'));
    // The line end leaves a carriage return on the name, so it matches no folder.
    make(".catalogues/org.other.crlf.txt", "beta/6\r\n");
    make(".catalogues/org.other.future.txt", "alpha/1\n", -10 * kDay);
    make(".partial/old.part", "x", 2 * kDay);
    make(".partial/young.part", "x", 3600);
    make(".partial/future.part", "x", -kDay);
    clean();
    struct Case {
        const char* path;
        bool stays;
    };
    const Case cases[] = {
        {"alpha/1", true},  // the future list is young, and names it
        {"alpha/2", true},
        {"beta/1", true},
        {"beta/9", true},
        {"beta/8", false},
        {"beta/7", false},
        {"beta/6", false},
        {"beta/stray", false},
        {"gamma/1/f.bin", true},
        {".catalogues/org.other.recent.txt", true},
        {".catalogues/org.other.old.txt", false},
        {".catalogues/org.other.large.txt", true},
        {".catalogues/org.other.future.txt", true},
        {".partial/old.part", false},
        {".partial/young.part", true},
        {".partial/future.part", true},
    };
    for (const Case& c : cases) EXPECT_EQ(here(c.path), c.stays) << c.path;
    std::ifstream in(folder / ".catalogues/org.example.app.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "alpha/2\nbeta/1\n");
}

TEST_F(ModelsCleanup, LinksAreRemovedNotFollowed) {
    make("outside/kept", "a file elsewhere");
    fs::create_directories(folder / "beta");
    fs::create_symlink(folder / "outside", folder / "beta" / "link");
    make(".partial/placeholder", "x");
    fs::create_symlink(folder / "outside", folder / ".partial" / "old-link");
    // The link's own time makes it old, while the file behind it is new.
    set_age(".partial/old-link", 3 * kDay);
    clean();
    EXPECT_FALSE(here("beta/link"));
    EXPECT_FALSE(here(".partial/old-link"));
    EXPECT_TRUE(here("outside/kept"));
}

// A model's folder, ".partial" or ".catalogues" that links to a folder of the user's leaves the
// user's files alone, however old they are and whatever the lists name; so does this program's
// list when it links to a file of the user's.
TEST_F(ModelsCleanup, FoldersThatAreLinksAreNeverEntered) {
    const char* const linked[] = {"beta", ".partial", ".catalogues"};
    for (const std::string link : linked) {
        const std::string user = "home/" + link.substr(link.front() == '.' ? 1 : 0);
        // At 200 days the files are past the limits for lists and partial downloads, so they would
        // be at risk if a link were entered.
        make(user + "/1/f.bin", "a file of the user's", 200 * kDay);
        make(user + "/notes.txt", "a file of the user's", 200 * kDay);
        fs::create_symlink(folder / user, folder / link);
    }
    make("home/own-list.txt", "the user's text");
    clean();
    for (const char* user : {"home/beta", "home/partial", "home/catalogues"}) {
        EXPECT_TRUE(here(fs::path(user) / "1/f.bin")) << user;
        EXPECT_TRUE(here(fs::path(user) / "notes.txt")) << user;
    }
    // No list is written either, since .catalogues itself is a link here.
    EXPECT_FALSE(here("home/catalogues/org.example.app.txt"));

    // Removing the link leaves the user's folder alone; a real folder then takes its place so that
    // the list file alone is a link.
    fs::remove(folder / ".catalogues");
    fs::create_directories(folder / ".catalogues");
    fs::create_symlink(folder / "home/own-list.txt", folder / ".catalogues/org.example.app.txt");
    clean();
    std::ifstream mine(folder / "home/own-list.txt");
    std::stringstream text;
    text << mine.rdbuf();
    EXPECT_EQ(text.str(), "the user's text");
    // The new list replaced the link instead of being written through it.
    EXPECT_TRUE(
        fs::is_regular_file(fs::symlink_status(folder / ".catalogues/org.example.app.txt")));
}

TEST(ModelsCleanupNames, ListNameAndText) {
    EXPECT_EQ(catalogue_list_name("a.b c/d"), "a.b_c_d.txt");
    // Replacement goes by byte: é is two bytes in UTF-8 and becomes two underscores.
    EXPECT_EQ(catalogue_list_name("Org.Ex-1.\xc3\xa9"), "Org.Ex-1.__.txt");
    Catalogue empty;
    EXPECT_EQ(catalogue_list_text(empty), "");
}

// Another program reading the list while it is rewritten sees it whole.
TEST_F(ModelsCleanup, AReaderNeverSeesAPartialList) {
    for (int i = 0; i < 40; ++i) {
        catalogue.model.push_back(
            test_model("m" + std::to_string(i), "model-" + std::to_string(i)));
    }
    const std::string full = catalogue_list_text(catalogue);
    const fs::path list = folder / ".catalogues/org.example.app.txt";
    // The first run puts the full list in place, so the reader has something to compare from the
    // start.
    clean();
    std::atomic<bool> done{false};
    std::atomic<int> short_reads{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(list, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // A failed open is skipped, but an empty file counts as a short read.
            if (in.is_open() && text.str() != full) ++short_reads;
        }
    });
    for (int i = 0; i < 300; ++i) clean();
    done = true;
    // Joined before the count is read, and before the locals the reader uses go out of scope.
    reader.join();
    EXPECT_EQ(short_reads, 0);
}

}  // namespace
}  // namespace ml::models
