/*
 * Exercises the jobs around project files on real files in scratch folders: finding a relative
 * path for media, saving with refreshed media data, preparing the demo project, removing temporary
 * folders and naming a captions file. Saved results are read back from disk, so writer and reader
 * are covered together. The demo test also depends on the user interface language, a global
 * setting that has to be set before the job is called.
 */
#include "document/container/project_jobs.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "document/container/project_names.hpp"
#include "document/container/project_read.hpp"
#include "document/shared.hpp"
#include "project_fixture.hpp"
#include "ui/i18n/language.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// Replaces what the file held before, and closes it at the end of the statement, so the next step
// sees the full content.
void spit(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The name is taken before the path is moved away. Fingerprint and relative path stay unset, as
// for media that has never been saved.
MediaItem media_at(std::uint64_t id, fs::path path) {
    MediaItem item;
    item.id = id;
    item.name = path.filename().string();
    item.path = std::move(path);
    item.duration = base::Time{1, 1};
    return item;
}

const MediaItem& media_of(const Project& p, std::size_t i) {
    return *(*p.timeline.media)[i];
}

TEST(RelativePath, StepsUpAtMostThreeFolders) {
    // Three steps up are allowed, so /x/1/2/3 reaches /x/clip.mov and /x/1/2/3/4 gets no result.
    // Equal paths give an empty path, which is not the same as none. Paths without a common start,
    // like here and there, give none, while ./a and ./b share the dot. Trailing slashes and dots
    // inside a path make no difference.
    struct Case {
        const char* target;
        const char* base;
        std::optional<std::string> relative;
    } cases[] = {
        {"/Users/a/Movies/clip.mov", "/Users/a/Projects", "../Movies/clip.mov"},
        {"/Users/a/Projects/media/clip.mov", "/Users/a/Projects", "media/clip.mov"},
        {"/x/clip.mov", "/x/1/2/3", "../../../clip.mov"},
        {"/x/clip.mov", "/x/1/2/3/4", std::nullopt},
        {"/x/y", "/x/y", ""},
        {"here/clip.mov", "there", std::nullopt},
        {"/nowhere/a/clip.mov", "/nowhere/a/", "clip.mov"},
        {"/nowhere/a/./b/clip.mov", "/nowhere/./a", "b/clip.mov"},
        {"./a/clip.mov", "./b", "../a/clip.mov"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relative_path(c.target, c.base), c.relative) << c.target << " from " << c.base;
}

// Compared as text, the two paths part at link and real; only after the link is resolved does the
// file lie inside the base folder.
TEST(RelativePath, LinksAreResolvedFirst) {
    base::test::ScratchDir dir;
    fs::create_directories(dir / "real/media");
    spit(dir / "real/media/a.wav", "a");
    fs::create_directory_symlink(dir / "real", dir / "link");
    EXPECT_EQ(relative_path(dir / "link/media/a.wav", dir / "real"), "media/a.wav");
}

// Four media take the four ways through the refresh: 10 has no fingerprint yet, 11 has a new date
// but the same content, 12 has other content and 13 does not exist.
TEST(SaveProjectJob, RefreshesMediaThatIsStillTheSameFile) {
    base::test::ScratchDir dir;
    fs::create_directories(dir / "projects/media");
    fs::create_directories(dir / "movies");
    spit(dir / "projects/media/new.wav", "never fingerprinted");
    spit(dir / "movies/touched.wav", "same content");
    spit(dir / "movies/changed.wav", "first content");

    Project project = testing::new_project();
    auto& media = make_mut(project.timeline.media);
    media.push_back(share(media_at(10, dir / "projects/media/new.wav")));
    MediaItem touched = media_at(11, dir / "movies/touched.wav");
    // Has to be taken before the files are altered below, because the job compares the file on
    // disk with this earlier state.
    touched.fingerprint = *base::fingerprint_file(touched.path);
    MediaItem changed = media_at(12, dir / "movies/changed.wav");
    changed.fingerprint = *base::fingerprint_file(changed.path);
    // An old value the save must leave alone, since the file at this path no longer has the
    // recorded content.
    changed.relative = "old/changed.wav";
    media.push_back(share(touched));
    media.push_back(share(changed));
    media.push_back(share(media_at(13, dir / "movies/missing.wav")));
    project.timeline.next_id = 13;
    const Project before = project;

    // A whole hour makes the date differ even on file systems that store times coarsely.
    fs::last_write_time(dir / "movies/touched.wav",
                        fs::last_write_time(dir / "movies/touched.wav") + std::chrono::hours(1));
    // 14 bytes instead of 13, so the size differs as well as the content.
    spit(dir / "movies/changed.wav", "other content!");

    const fs::path target = dir / "projects/film.vproj";
    ASSERT_EQ(save_project_job({project, {}, target, false}), (std::expected<void, std::string>()));
    EXPECT_TRUE(project == before) << "the caller's project is not changed";

    auto opened = read_project_file(target);
    ASSERT_TRUE(opened) << opened.error().message();
    const Project& saved = opened->history.current_document();
    EXPECT_EQ(media_of(saved, 0).relative, fs::path("media/new.wav"));
    // The length of "never fingerprinted": a medium without a fingerprint gets one when it is
    // saved.
    EXPECT_EQ(media_of(saved, 0).fingerprint.size, 19u);
    EXPECT_EQ(media_of(saved, 1).relative, fs::path("../movies/touched.wav"));
    // Same content under a new date counts as the same file, so the new date is stored and a
    // relative path is added.
    EXPECT_NE(media_of(saved, 1).fingerprint.modified_ns, touched.fingerprint.modified_ns);
    // Relative path and hash are still the old ones, so the saved project keeps describing the
    // file that was imported and not the one now in its place.
    EXPECT_EQ(media_of(saved, 2).relative, fs::path("old/changed.wav"));
    EXPECT_EQ(media_of(saved, 2).fingerprint.hash, changed.fingerprint.hash);
    // Nothing can be learned from a missing file, yet it does not make the save fail.
    EXPECT_FALSE(media_of(saved, 3).relative);
    EXPECT_EQ(media_of(saved, 3).fingerprint.size, 0u);
}

TEST(SaveProjectJob, AFailedWriteIsItsText) {
    base::test::ScratchDir dir;
    // A folder already stands where the project file should go, which makes the write fail.
    fs::create_directory(dir / "folder.vproj");
    EXPECT_EQ(save_project_job({testing::new_project(), {}, dir / "folder.vproj", true}),
              (std::expected<void, std::string>(std::unexpect, "the target is a folder")));
}

TEST(PrepareDemoProjectJob, BuildsOnceInTheLanguageOfTheMoment) {
    base::test::ScratchDir dir;
    int builds = 0;
    // Counts its calls, which shows whether the job used the file already there or built anew.
    DemoBuilder build = [&](const fs::path& folder) -> std::expected<Project, std::string> {
        ++builds;
        spit(folder / "picture.png", "png");
        return testing::new_project();
    };
    // The job takes no language argument; it reads this global setting, and the file name follows
    // from it.
    ui::set_ui_language(ui::UiLanguage::de);
    auto path = prepare_demo_project_job(dir.path(), build);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, dir / "Polarlichtreise.vproj");
    EXPECT_TRUE(read_project_file(*path));
    // The file from the first call is readable, so it is returned and the count stays at 1.
    EXPECT_EQ(prepare_demo_project_job(dir.path(), build), path);
    EXPECT_EQ(builds, 1);

    // A file that exists but cannot be read as a project does not count as prepared: it is built
    // again in the same place.
    spit(*path, "not a project");
    EXPECT_EQ(prepare_demo_project_job(dir.path(), build), path);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(read_project_file(*path));

    // In English no demo project has been prepared in this folder, so the builder runs and its
    // error text comes back unchanged.
    ui::set_ui_language(ui::UiLanguage::en);
    DemoBuilder failing = [](const fs::path&) -> std::expected<Project, std::string> {
        return std::unexpected("no room for the pictures");
    };
    EXPECT_EQ(prepare_demo_project_job(dir.path(), failing),
              (std::expected<fs::path, std::string>(std::unexpect, "no room for the pictures")));
}

TEST(TempFolderGuard, RemovesItsFolderOnceOrItsFile) {
    base::test::ScratchDir dir;
    fs::create_directories(dir / "scratch/inner");
    spit(dir / "scratch/inner/a", "a");
    spit(dir / "kept", "k");
    // A link inside the folder pointing outside it: the guard must remove the link and leave its
    // target.
    fs::create_symlink(dir / "kept", dir / "scratch/link");
    { TempFolderGuard guard(dir / "scratch"); }
    EXPECT_FALSE(fs::exists(dir / "scratch"));
    // Following the link while deleting would have taken this file too. The guard after it finds
    // no folder and must do nothing.
    EXPECT_TRUE(fs::exists(dir / "kept"));
    { TempFolderGuard gone(dir / "scratch"); }
    spit(dir / "scratch.wav", "w");
    { TempFolderGuard file(dir / "scratch.wav"); }
    EXPECT_FALSE(fs::exists(dir / "scratch.wav"));
}

// Only the last extension goes, so Interview.final stays whole, and a name that merely starts with
// a dot has no extension. Where the path ends in no usable name, the word captions is used.
TEST(CaptionsFileStem, TheTabNamesStemOrCaptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"Interview.vproj", "Interview"},
        {"Interview.final.vproj", "Interview.final"},
        {".notes", ".notes"},
        {"plain", "plain"},
        {"a/b.c/Film.vproj", "Film"},
        {"", "captions"},
        {"/", "captions"},
        {"a/..", "captions"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(captions_file_stem(name), stem) << name;
}

}  // namespace
}  // namespace document::container
