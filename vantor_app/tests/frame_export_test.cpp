/*
 * Saves the frame under the playhead as a PNG and checks the suggested name, the file and the
 * toasts. start_frame_export opens a save panel, which the test answers with choose_new_path. If
 * another file is then in the way, a question follows and takes its reply from f.answers, so that
 * reply must be pushed before the panel is answered. The saved file is decoded by ffmpeg, which
 * keeps the pixel check independent of the editor's own PNG code.
 */
#include "vantor_app/editor/results/frame_export.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "vantor_app/editor/state/actions.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// A tab whose 64 x 36 sequence shows a red colour clip for 2 s, the playhead at 1 s.
struct FrameTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;

    FrameTab() {
        document::Project project =
            document::Project::with_sequence("Red", document::VideoFormat{64, 36, {25, 1}});
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.video_tracks)[0]);
        // The id is taken by raising the project's counter, so an id given out later cannot meet
        // it.
        track.clips.insert(0, document::share(document::Clip::create(
                                  ++project.timeline.next_id, document::ColorSource{{1, 0, 0, 1}},
                                  {}, base::Time{2, 1})));
        const DocumentId id = f.w.open(std::move(project));
        // The playhead is part of the open tab and not of the project, so it is set once the tab
        // exists.
        f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->playhead = base::Time{1, 1}; });
    }
    void export_to(std::optional<fs::path> chosen) {
        f.w.run([](EditorCx& cx) { start_frame_export(cx); });
        f.choose_new_path(std::move(chosen));
    }
    // The first pixel as ffmpeg decodes the file, as "r g b a".
    std::string first_pixel(const fs::path& png) {
        // Four bytes are one RGBA pixel. od prints each as a number padded to four columns, so
        // opaque red gives " 255   0   0 255" and a line end.
        const auto run =
            base::test::run_command("ffmpeg -hide_banner -loglevel error -i " + png.string() +
                                    " -f rawvideo -pix_fmt rgba - | head -c 4 | od -An -tu1");
        return run.output;
    }
};

TEST(FrameExport, TheFrameIsWrittenAsPngUnderTheChosenName) {
    FrameTab t;
    t.f.w.run([](EditorCx& cx) { start_frame_export(cx); });
    ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u);
    EXPECT_EQ(t.f.w.test.platform().new_path_panels()[0].suggested_name, "Frame.png");
    // The extension chosen is replaced and not added to: shot.jpg is written as shot.png.
    t.f.choose_new_path(t.dir / "shot.jpg");
    EXPECT_EQ(t.f.toast(), "Frame saved.");
    EXPECT_FALSE(fs::exists(t.dir / "shot.jpg"));
    ASSERT_TRUE(fs::exists(t.dir / "shot.png"));
    EXPECT_EQ(t.first_pixel(t.dir / "shot.png"), " 255   0   0 255\n");
    EXPECT_TRUE(t.f.questions.empty()) << "nothing was at shot.png";
}

// The editor's action, as its key and menu item send it, reaches the same command.
TEST(FrameExport, TheActionAsksWhereToSaveTheFrame) {
    FrameTab t;
    t.f.w.window->settle();
    t.f.w.window->window().dispatch_action(vantor::ExportFrame{}, t.f.w.editor().editing_focus);
    t.f.w.window->settle();
    ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u);
    EXPECT_EQ(t.f.w.test.platform().new_path_panels()[0].suggested_name, "Frame.png");
}

TEST(FrameExport, AnotherExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        std::optional<std::size_t> answer;
        bool replaced;
    };
    // The answer is the index of the pressed button, 0 for Replace and 1 for Cancel; an empty one
    // means the question was closed without a choice.
    const Case cases[] = {{"Replace", 0, true}, {"Cancel", 1, false}, {"dismissed", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTab t;
        base::test::write_file(t.dir / "shot.png", "someone else's picture");
        t.f.answers.push_back(c.answer);
        // The name picked is shot.jpg, which does not exist, but the file to be written is
        // shot.png, which does. The save panel could not have warned of that, so the editor has to
        // ask.
        t.export_to(t.dir / "shot.jpg");
        ASSERT_EQ(t.f.questions.size(), 1u);
        EXPECT_EQ(t.f.questions[0], "“shot.png” already exists. Replace it?");
        EXPECT_EQ(base::test::read_file(t.dir / "shot.png") != "someone else's picture",
                  c.replaced);
        EXPECT_EQ(t.f.toast(), c.replaced ? "Frame saved." : "");
    }
}

TEST(FrameExport, ACancelledPanelOrAFailedWriteSaysSo) {
    FrameTab t;
    t.export_to(std::nullopt);
    EXPECT_EQ(t.f.toast(), "");
    // A folder in the file's place makes the write fail whatever rights the user running the test
    // has.
    fs::create_directories(t.dir / "taken.png");
    t.export_to(t.dir / "taken.png");
    EXPECT_TRUE(t.f.toast().starts_with("The frame could not be saved: file error: "))
        << t.f.toast();
}

}  // namespace
}  // namespace vantor_app::editor
