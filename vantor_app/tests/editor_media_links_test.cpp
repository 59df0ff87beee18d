/*
 * Checks how a project's media items are matched to files on disk, using real files in scratch
 * folders. The first tests call find_missing_media directly and compare its report of resolved
 * paths and missing ids. The later ones go through an editor window whose fingerprint service
 * counts its calls: a project is opened or changed, and the outcome is read from the active tab's
 * missing ids, media cache and thumbnail set. Files must be written before the items that describe
 * them, because an item takes its fingerprint from the disk when it is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "vantor_app/editor/state/media_links.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::FilesWindow;

// `bytes` random bytes drawn from `seed`.
std::string random_bytes(std::size_t bytes, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so two files of equal size differ in content
    // only when their seeds differ.
    std::mt19937 random(seed);
    std::string out(bytes, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

// Describes the file as it is on disk at the time of the call. A file that gives no fingerprint
// leaves the item with its default one, which is how the tests make an item for a file that never
// existed.
document::MediaItem item_of(std::uint64_t id, const fs::path& file,
                            std::optional<fs::path> relative = {}) {
    document::MediaItem item;
    item.id = id;
    item.name = file.filename().string();
    item.path = file;
    item.relative = std::move(relative);
    item.kind = document::MediaKind::Video;
    item.duration = base::Time{10};
    if (auto print = base::fingerprint_file(file)) item.fingerprint = *print;
    return item;
}

// Replaces the media list of the small project and leaves the rest of it as it was. Ids are taken
// as given, so a caller must keep them distinct.
document::Project project_with(std::vector<document::MediaItem> items) {
    document::Project project = testing::small_project();
    std::vector<document::Shared<document::MediaItem>> shared;
    for (document::MediaItem& item : items) shared.push_back(document::share(std::move(item)));
    project.timeline.media = document::share_list<document::MediaItem>(std::move(shared));
    return project;
}

// Fingerprints straight from disk with no counting, for the tests that need no window.
FingerprintFile plain_fingerprint() {
    return [](const fs::path& path) { return base::fingerprint_file(path); };
}

// The cases share one folder tree and run in order, each starting from the disk state the one
// before it left. After the rename the stored paths under "old" no longer exist, which is why the
// case without a project folder finds both items missing. Reordering the rows would change their
// results.
TEST(MediaLinks, CandidatesAreTheRelativePathThenTheStoredOne) {
    base::test::ScratchDir scratch;
    const fs::path old_folder = scratch.path() / "old";
    fs::create_directories(old_folder / "media");
    base::test::write_file(old_folder / "media" / "a.mov", random_bytes(1'500'000, 1));
    base::test::write_file(old_folder / "media" / "b.mov", random_bytes(3'000'000, 2));
    // Built once, before any case touches the disk, so the fingerprints stay those of seeds 1 and
    // 2 throughout. When b.mov is later rewritten with seed 3 at the same 3,000,000 bytes, only
    // its content tells it from the recorded file.
    const document::Project project =
        project_with({item_of(1, old_folder / "media" / "a.mov", "media/a.mov"),
                      item_of(2, old_folder / "media" / "b.mov", "media/b.mov")});
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<fs::path> folder;
        std::map<std::uint64_t, fs::path> resolved;
        std::vector<std::uint64_t> missing;
    };
    const fs::path moved = scratch.path() / "moved";
    const std::vector<Case> cases{
        {"in place",
         [] {},
         old_folder,
         {{1, old_folder / "media/a.mov"}, {2, old_folder / "media/b.mov"}},
         {}},
        {"a moved project folder resolves through the relative paths",
         [&] { fs::rename(old_folder, moved); },
         moved,
         {{1, moved / "media/a.mov"}, {2, moved / "media/b.mov"}},
         {}},
        {"without a project folder the stored paths alone count", [] {}, std::nullopt, {}, {1, 2}},
        {"a same-name file of other content is the fallback",
         [&] { base::test::write_file(moved / "media/b.mov", random_bytes(3'000'000, 3)); },
         moved,
         {{1, moved / "media/a.mov"}, {2, moved / "media/b.mov"}},
         {}},
        {"a folder in a file's place is skipped",
         [&] {
             // The file has to go first, since a directory cannot be created where a regular file
             // stands. b.mov still holds the seed 3 content here and goes on resolving as a
             // fallback.
             fs::remove(moved / "media/a.mov");
             fs::create_directory(moved / "media/a.mov");
         },
         moved,
         {{2, moved / "media/b.mov"}},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const LinkReport report = find_missing_media(project, c.folder, plain_fingerprint());
        const std::map<std::uint64_t, fs::path> resolved(report.resolved.begin(),
                                                         report.resolved.end());
        EXPECT_EQ(resolved, c.resolved);
        EXPECT_EQ(report.missing, c.missing);
    }
}

// The relative path is tried first and exists, but holds only the five bytes "other". The stored
// path holds the 2,500,000 bytes that were fingerprinted, so it must win although it comes second.
TEST(MediaLinks, AMatchingCandidateWinsOverAnEarlierFallback) {
    base::test::ScratchDir scratch;
    fs::create_directories(scratch.path() / "project" / "media");
    base::test::write_file(scratch.path() / "shot.mov", random_bytes(2'500'000, 4));
    const document::Project project =
        project_with({item_of(1, scratch.path() / "shot.mov", "media/shot.mov")});
    base::test::write_file(scratch.path() / "project" / "media" / "shot.mov", "other");
    const LinkReport report =
        find_missing_media(project, scratch.path() / "project", plain_fingerprint());
    EXPECT_EQ(report.resolved.at(1), scratch.path() / "shot.mov");
}

// Editor window whose fingerprint service counts its calls. The service captures this object, so
// the fixture must stay at one address for as long as the window can ask for fingerprints.
struct LinksWindow : FilesWindow {
    LinksWindow() {
        w.app().set_global(MediaLinkServices{[this](const fs::path& path) {
            ++fingerprints;
            return base::fingerprint_file(path);
        }});
    }
    // Commits the project change on the tab in view.
    void change(const std::function<void(document::Project&)>& edit) {
        // Edits a copy of the project and commits it as one undo step. The editor is told of the
        // change only after the commit, so that it looks at the new project and not the old one.
        w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            document::Project p = tab.project();
            edit(p);
            document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {},
                                                   cx.now());
            cx.document_changed(tab.document_id);
        });
    }
    // Opens the project in a new tab, which resolves its links.
    void open(document::Project project) {
        // The project is moved out of the parameter inside the callback, so the callback is good
        // for a single run.
        w.run([&](EditorCx& cx) {
            add_tab(cx, "Film", std::nullopt, document::history::History(std::move(project), true),
                    {});
        });
    }
    // Follows whichever tab is in view and needs one to be open, as the pointer is dereferenced
    // unchecked.
    const OpenDocument& tab() { return *w.editor().active_document(); }
    // Calls made through the service. item_of reads the disk directly and adds nothing here.
    int fingerprints = 0;
};

TEST(MediaLinks, TheMissingToastShowsWhenFilesGoMissingOnly) {
    LinksWindow f;
    const fs::path file = f.data.scratch() / "shot.mov";
    base::test::write_file(file, random_bytes(1000, 5));
    document::MediaItem gone = item_of(2, f.data.scratch() / "gone.mov");
    f.open(project_with({item_of(1, file), gone}));
    EXPECT_EQ(f.toast(),
              "Some media files are missing. Use Find missing files to point the "
              "project at them.");
    EXPECT_EQ(f.tab().missing_media, std::vector<std::uint64_t>{2});
    EXPECT_EQ(f.tab().media_cache->source_path(1), file);
    // Puts another text in the toast, so that a repeated warning after the next change would be
    // seen.
    f.w.run([](EditorCx& cx) { cx.show_toast("later"); });
    f.change([](document::Project& p) {
        // The list and the item in it are both shared, so each needs its own make_mut before the
        // name can be written.
        document::make_mut(document::make_mut(p.timeline.media)[0]).name = "renamed";
    });
    EXPECT_EQ(f.toast(), "later") << "not repeated while files stay missing";
}

// Opening the project costs one fingerprint. Renaming the item, opening a second project and
// coming back to the first tab leave the item's path alone, so the count must stay at 1.
TEST(MediaLinks, AnUnchangedKeyReadsNoFile) {
    LinksWindow f;
    const fs::path file = f.data.scratch() / "shot.mov";
    base::test::write_file(file, random_bytes(1000, 6));
    f.open(project_with({item_of(1, file)}));
    EXPECT_EQ(f.fingerprints, 1);
    f.change([](document::Project& p) {
        document::make_mut(document::make_mut(p.timeline.media)[0]).name = "renamed";
    });
    f.open(testing::small_project("Other"));
    f.w.run([](EditorCx& cx) { activate_tab(cx, 0); });
    EXPECT_EQ(f.fingerprints, 1);
}

TEST(MediaLinks, UndoingAFoundFileMakesItMissingAgain) {
    LinksWindow f;
    const fs::path found = f.data.scratch() / "found.mov";
    base::test::write_file(found, random_bytes(1000, 7));
    // The item carries the fingerprint of found.mov but points at lost.mov, which is never
    // written. It therefore starts out missing, and pointing it at found.mov later gives it
    // matching content.
    document::MediaItem item = item_of(1, found);
    item.path = f.data.scratch() / "lost.mov";
    f.open(project_with({item}));
    EXPECT_EQ(f.tab().missing_media, std::vector<std::uint64_t>{1});
    f.change([&](document::Project& p) {
        document::make_mut(document::make_mut(p.timeline.media)[0]).path = found;
    });
    EXPECT_TRUE(f.tab().missing_media.empty());
    EXPECT_EQ(f.tab().media_cache->source_path(1), found);
    // The undo brings back the path to lost.mov. As with a commit, document_changed has to follow
    // it for the links to be looked at again, and the cache must then drop the path it had for
    // item 1.
    f.w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        (void)document::history::undo_edit(tab.edits, cx.now());
        cx.document_changed(tab.document_id);
    });
    EXPECT_EQ(f.tab().missing_media, std::vector<std::uint64_t>{1});
    EXPECT_EQ(f.tab().media_cache->source_path(1), std::nullopt);
}

// item_of makes every item a video, so the sound needs its kind set by hand. Of the three items
// only the first is both a picture and present on disk, hence the set {1}.
TEST(MediaLinks, ResolvedPicturesGetAThumbnailJobAndSoundDoesNot) {
    LinksWindow f;
    const fs::path picture = f.data.scratch() / "shot.mov";
    const fs::path sound = f.data.scratch() / "voice.wav";
    base::test::write_file(picture, random_bytes(1000, 8));
    base::test::write_file(sound, random_bytes(1000, 9));
    document::MediaItem voice = item_of(2, sound);
    voice.kind = document::MediaKind::Audio;
    document::MediaItem gone = item_of(3, f.data.scratch() / "gone.mov");
    f.open(project_with({item_of(1, picture), voice, gone}));
    EXPECT_EQ(f.tab().thumbnails_attempted, (std::set<std::uint64_t>{1}))
        << "neither the sound nor the missing file is asked for";
}

}  // namespace
}  // namespace vantor_app::editor
