/*
 * Loads colour table files onto a clip and checks the resulting effects, the messages and the file
 * panel. The tests start from a tab whose clip already carries three effects, put a table file in
 * a scratch folder, and send it through load_lut_file or on_load_lut. Results are read after the
 * app has run until parked, when the load has ended. The order of the effects tells a replaced
 * table from an untouched one, because the table moves from the middle to the end.
 */
#include "vantor_app/editor/results/colour_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/edit/lookups.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/import_relink.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// A 2 x 2 x 2 table padded with comment lines to `size` bytes, written by python3.
void write_cube(const fs::path& path, std::size_t size) {
    // The table itself takes 62 bytes, 14 for the size line and 8 rows of 6, and the comment lines
    // before it fill the rest. For 4000 bytes that is 3938: 19 lines of 200 and one of 138. A last
    // piece of one byte is a bare line break, as a comment line needs two. The script sits in
    // double quotes on the command line, so it uses single quotes itself.
    const std::string script =
        "import sys\n"
        "body='LUT_3D_SIZE 2\\n'+''.join('%d %d %d\\n'%(r,g,b) for b in (0,1) for g in (0,1) for r "
        "in (0,1))\n"
        "pad=int(sys.argv[2])-len(body)\n"
        "lines=[]\n"
        "while pad>0:\n"
        "    n=min(pad,200)\n"
        "    lines.append('#'+'x'*(n-2)+'\\n' if n>=2 else '\\n')\n"
        "    pad-=n\n"
        "open(sys.argv[1],'w').write(''.join(lines)+body)\n";
    testing::make(std::string(LUMORA_PYTHON) + " -c \"" + script + "\" " + path.string() + " " +
                  std::to_string(size));
    // A size under 62 cannot be met and fails here. The assertion leaves this helper alone, and
    // the calling test goes on.
    ASSERT_EQ(fs::file_size(path), size);
}

// A tab whose V1 clip carries a blur, an old colour table and a glow.
struct LutTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;
    LutRequest request;

    LutTab() {
        document::Project project = testing::small_project();
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.video_tracks)[0]);
        document::Clip clip = document::Clip::create(++project.timeline.next_id,
                                                     document::ColorSource{}, {}, base::Time{5, 1});
        std::vector<document::Effect> effects;
        for (const char* kind : {"blur.gaussian", "color.lut", "stylize.glow"})
            effects.push_back({++project.timeline.next_id, kind, true, {}});
        clip.effects = document::share(std::move(effects));
        track.clips.insert(0, document::share(std::move(clip)));
        // next_id has moved on by one clip and three effects, so three less is the clip. Starting
        // at 10, the clip is 11, the effects are 12 to 14, and 14 - 3 = 11. This must be read
        // before the project is moved into the window.
        request = {0, seq.id, project.timeline.next_id - 3};
        id = f.w.open(std::move(project));
        // The tab's id is known once the project is open, so the request is completed here.
        request.document = id;
    }
    // Reads the tab's current project at each call and returns a copy, so a result taken earlier
    // does not follow a later load.
    std::vector<document::Effect> effects() {
        const document::Sequence& seq = *(*f.tab(id)->project().timeline.sequences)[0];
        return *(*seq.video_tracks)[0]->clips[0]->effects;
    }
    void load(const fs::path& file, const LutRequest& r) {
        f.w.run([&](EditorCx& cx) { load_lut_file(cx, r, file); });
        // Lets the work started by the load come to an end, so callers can check the outcome at
        // once.
        f.w.test.run_until_parked();
    }
};

TEST(ColourFile, TheTableReplacesTheClipsOldOneAndKeepsTheOtherEffects) {
    LutTab t;
    const fs::path cube = t.dir / "look.cube";
    // A file of exactly the limit is still accepted; the next test goes one byte over.
    write_cube(cube, lut_file_limit);
    t.load(cube, t.request);
    const auto effects = t.effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].kind, "blur.gaussian");
    // The old table sat between these two, so the glow moves up one place and the new table goes
    // last.
    EXPECT_EQ(effects[1].kind, "stylize.glow");
    EXPECT_EQ(effects[2].kind, "color.lut");
    EXPECT_EQ(std::get<std::string>(effects[2].params.at("cube").value),
              base::test::read_file(cube))
        << "the stored table is the file byte for byte";
    EXPECT_EQ(effects[2].params.at("amount").value, document::Value(100.0));
    EXPECT_EQ(testing::current_label(*t.f.tab(t.id)), "Colour");
    EXPECT_EQ(t.f.tab(t.id)->edits.history.steps().size(), 2u);
}

TEST(ColourFile, AFileThatCannotBeUsedSaysWhy) {
    LutTab t;
    const fs::path big = t.dir / "big.cube";
    write_cube(big, lut_file_limit + 1);
    t.load(big, t.request);
    EXPECT_EQ(t.f.toast(), "The colour file could not be used: The colour file is too large.");
    // A size of 2 needs 2 x 2 x 2 = 8 rows, and this file has one.
    base::test::write_file(t.dir / "bad.cube", "LUT_3D_SIZE 2\n0 0 0\n");
    t.load(t.dir / "bad.cube", t.request);
    // The lead-in is what counts here; the reason that follows it is left open.
    EXPECT_TRUE(t.f.toast().starts_with("The colour file could not be used: ")) << t.f.toast();
    EXPECT_EQ(t.effects().size(), 3u);
}

TEST(ColourFile, ALockedTrackOrAnotherTabChangeNothing) {
    LutTab t;
    const fs::path cube = t.dir / "look.cube";
    write_cube(cube, 4000);
    LutRequest closed = t.request;
    // No open tab has this id, so the load ends without a message.
    closed.document = 42;
    t.load(cube, closed);
    EXPECT_EQ(t.effects().size(), 3u);
    EXPECT_EQ(t.f.toast(), "");

    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(t.id);
        // The lock is set on a copy of the project and committed as a history step, so the tab's
        // current project has it when the next load looks.
        document::Project p = tab.project();
        auto& seq = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        document::make_mut(document::make_mut(seq.video_tracks)[0]).locked = true;
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    t.load(cube, t.request);
    EXPECT_EQ(t.f.toast(), "That track is locked. Unlock it first.");
    // A load would have moved the table to the end and left the glow in this place.
    EXPECT_EQ(t.effects()[1].kind, "color.lut");
}

TEST(ColourFile, LoadLutAsksForAFileOnlyWithAClipSelected) {
    struct Case {
        const char* what;
        ui::UiLanguage language;
        bool selected;
        std::string toast;
    };
    const std::vector<Case> cases{
        {"nothing selected", ui::UiLanguage::en, false, "Select a video clip first."},
        {"nothing selected, in German", ui::UiLanguage::de, false,
         "Wählen Sie zuerst einen Videoclip aus."},
        {"the clip selected", ui::UiLanguage::en, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::set_ui_language(c.language);
        LutTab t;
        const fs::path cube = t.dir / "look.cube";
        write_cube(cube, 4000);
        t.f.w.run([&](EditorCx& cx) {
            if (c.selected) cx.editor.find_tab(t.id)->edits.selection.clips = {t.request.clip};
            on_load_lut(cx);
        });
        const auto& panels = t.f.w.test.platform().path_panels();
        // Without a selected clip no panel may open. The assertion also guards the indexing below.
        ASSERT_EQ(panels.size(), c.selected ? 1u : 0u);
        if (c.selected) {
            EXPECT_TRUE(panels[0].files);
            EXPECT_FALSE(panels[0].multiple);
            EXPECT_EQ(panels[0].prompt_label, "Use a Colour File…");
            ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::vector{cube}));
            t.f.w.test.run_until_parked();
        }
        // The toast is read after English is back, yet the German row expects German, because its
        // text is fixed when the toast is shown.
        ui::set_ui_language(ui::UiLanguage::en);
        EXPECT_EQ(t.f.toast(), c.toast);
        // A loaded table ends up last, while an untouched clip still ends with the glow.
        EXPECT_EQ(t.effects().back().kind, c.selected ? "color.lut" : "stylize.glow");
    }
}

}  // namespace
}  // namespace vantor_app::editor
