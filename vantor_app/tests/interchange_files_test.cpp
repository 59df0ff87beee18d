/*
 * Drives caption and timeline import and export through an editor window, from the file prompt to
 * the toast the user sees. Where a panel is involved, a test starts the operation inside run(),
 * answers the panel from outside, and then compares the toast, the tab or the written file. The
 * answer has to come after the operation has asked for it, so that order holds throughout. Windows
 * and scratch directories are built anew for each case, so cases share no state.
 */
#include "vantor_app/editor/results/interchange_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "export_queue_fixture.hpp"
#include "interchange_samples.hpp"
#include "platform/ui/desktop.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using document::Caption;

// Both times are fractions over 1000, so the arguments are plain milliseconds: 1500 becomes
// 1500/1000, or 1.5 seconds. The last field stays empty.
Caption caption(std::int64_t start_ms, std::int64_t end_ms, std::string text) {
    return {base::Time{start_ms, 1000}, base::Time{end_ms, 1000}, std::move(text), std::nullopt};
}

// A tab whose sequence holds `captions`.
DocumentId open_with_captions(testing::EditorWindow& w, std::vector<Caption> captions,
                              std::string name = "Film") {
    document::Project project = testing::small_project(name);
    // Each level is made mutable in turn, the list of sequences first and then its first sequence,
    // before the captions are replaced.
    auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    sequence.captions = document::captions_to_shared_list(std::move(captions));
    return w.open(std::move(project), name);
}

// Reads the first sequence, the same one that open_with_captions fills, as a plain vector whose
// size and order a test can check.
std::vector<Caption> captions_of(const OpenDocument& tab) {
    return document::collect_captions(*(*tab.project().timeline.sequences)[0]->captions);
}

// Writes SubRip blocks numbered from 1 in the order given, without sorting, so a test can hand the
// importer a file whose times jump back.
std::string srt_text(const std::vector<Caption>& captions) {
    std::string text;
    int n = 0;
    for (const Caption& c : captions) {
        // Hours and minutes are fixed at zero, so this suits times below 60 seconds; the captions
        // passed in here end at 8 seconds or earlier.
        const auto stamp = [](base::Time t) {
            const std::int64_t ms = t.num * 1000 / t.den;
            // Adding 100 and 1000 forces leading zeros, and substr(1) then drops the extra 1. 3000
            // ms gives 103 and 1000, hence 00:00:03,000; 500 ms gives 100 and 1500, hence
            // 00:00:00,500.
            const std::string s = std::to_string(100 + ms / 1000),
                              f = std::to_string(1000 + ms % 1000);
            return "00:00:" + s.substr(1) + "," + f.substr(1);
        };
        // The blank line after the text ends the block, which is how SubRip separates one caption
        // from the next number.
        text += std::to_string(++n) + "\n" + stamp(c.start) + " --> " + stamp(c.end) + "\n" +
                c.text + "\n\n";
    }
    return text;
}

// A window with a tab that holds b at 1 to 2 s and d at 5 to 6 s, leaving room before, between and
// after them. Tests construct this struct themselves instead of deriving from it, so a loop can
// take a fresh one for each case.
struct CaptionImport {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;

    CaptionImport() {
        id = open_with_captions(f.w, {caption(1000, 2000, "b"), caption(5000, 6000, "d")});
    }
    // Runs one whole import and drains the pending work, so callers can check the result at once.
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void import(pui::PathsAnswer answer) {
        f.w.run([](EditorCx& cx) {
            import_captions(cx,
                            pui::prompt_for_paths(cx.app(), {.prompt_label = "Import Captions…"}));
        });
        ASSERT_TRUE(f.w.test.platform().answer_path_panel(std::move(answer)));
        f.w.test.run_until_parked();
    }
};

// Imported captions are merged by time with those already there. In the first case the file lists
// 0, 3000 and 1000 ms; with b at 1000 and d at 5000 the result is a, b, b2, c, d.
TEST(CaptionImport, TheFileJoinsTheSequenceInOrderAsOneStep) {
    struct Case {
        const char* what;
        std::vector<Caption> file;
        const char* toast;
        std::vector<std::string> texts;  // after, in order
    } cases[] = {
        {"three into two",
         {caption(0, 500, "a"), caption(3000, 4000, "c"), caption(1000, 2000, "b2")},
         "3 captions added",
         {"a", "b", "b2", "c", "d"}},
        {"one", {caption(7000, 8000, "e")}, "1 caption added", {"b", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptionImport t;
        base::test::write_file(t.dir / "in.srt", srt_text(c.file));
        // ignored.srt is never created. Only the first path is read, so the second can be absent
        // without turning the toast into an error.
        t.import(std::vector<fs::path>{t.dir / "in.srt", t.dir / "ignored.srt"});
        const OpenDocument& tab = *t.f.tab(t.id);
        std::vector<std::string> texts;
        for (const Caption& each : captions_of(tab)) texts.push_back(each.text);
        EXPECT_EQ(texts, c.texts) << "an equal span keeps the existing caption first";
        EXPECT_EQ(testing::current_label(tab), "Import captions");
        // An opened tab starts with one step, as the failure test below shows, and the import adds
        // a single one however many captions it brings: 1 + 1 = 2 in both cases.
        EXPECT_EQ(tab.edits.history.steps().size(), 2u);
        EXPECT_EQ(t.f.w.editor().workspace, EditorWorkspace::Captions);
        EXPECT_EQ(t.f.toast(), c.toast);
    }
}

// A file without captions is reported, whereas a cancelled panel and a tab closed while the panel
// is up end silently, with an empty toast.
TEST(CaptionImport, FailuresCancelsAndClosedTabsChangeNothing) {
    struct Case {
        const char* what;
        const char* file;  // written to in.srt; null for none
        bool cancel;
        bool close;
        const char* toast;
    } cases[] = {
        {"no captions in the file", "WEBVTT\n\n", false, false,
         "could not parse: no captions were found"},
        {"a cancelled panel", nullptr, true, false, ""},
        {"a closed tab", "1\n00:00:01,000 --> 00:00:02,000\nx\n\n", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptionImport t;
        if (c.file) base::test::write_file(t.dir / "in.srt", c.file);
        t.f.w.run([&](EditorCx& cx) {
            import_captions(cx, pui::prompt_for_paths(cx.app(), {}));
            // Closes the tab after the import has asked for a path but before the answer arrives.
            // The file in this case holds a valid caption, so the silence comes from the closed
            // tab and not from the parser.
            if (c.close) close_tab(cx, 0);
        });
        ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(
            c.cancel ? pui::PathsAnswer(std::nullopt)
                     : pui::PathsAnswer(std::vector<fs::path>{t.dir / "in.srt"})));
        t.f.w.test.run_until_parked();
        EXPECT_EQ(t.f.toast(), c.toast);
        // A closed tab has no document to look up, so that case is judged by its toast alone. For
        // the others, one step and the Edit workspace mean that nothing was applied.
        if (const OpenDocument* tab = t.f.tab(t.id)) {
            EXPECT_EQ(tab->edits.history.steps().size(), 1u);
            EXPECT_EQ(t.f.w.editor().workspace, EditorWorkspace::Edit);
        }
    }
}

// The target is fixed when the import is asked for, not when the answer comes. Another tab becomes
// active in between, yet the captions land in the first: its two plus one from the file make 3.
TEST(CaptionImport, TheCaptionsGoToTheTabTheyWereAskedFor) {
    CaptionImport t;
    base::test::write_file(t.dir / "in.srt", srt_text({caption(0, 500, "a")}));
    t.f.w.run([](EditorCx& cx) { import_captions(cx, pui::prompt_for_paths(cx.app(), {})); });
    const DocumentId other = open_with_captions(t.f.w, {}, "Other");
    ASSERT_EQ(t.f.w.editor().active_document()->document_id, other);
    ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::vector<fs::path>{t.dir / "in.srt"}));
    t.f.w.test.run_until_parked();
    EXPECT_EQ(captions_of(*t.f.tab(t.id)).size(), 3u);
    EXPECT_TRUE(captions_of(*t.f.tab(other)).empty());
}

// The chosen name counts, not the suggested Film.srt. The sample captions cover a line break,
// non-ASCII text, a time past one minute and milliseconds that need leading zeros, as in 62005,
// which is 1 min 2.005 s.
TEST(CaptionExport, TheChosenNameDecidesTheFormatAndPythonReadsItBack) {
    const std::vector<Caption> captions{caption(0, 1500, "Hello"),
                                        caption(1500, 3250, "two\nlines"),
                                        caption(61000, 62005, "Grüße")};
    for (const char* name : {"out.vtt", "out.srt", "out"}) {
        SCOPED_TRACE(name);
        testing::FilesWindow f;
        base::test::ScratchDir dir;
        f.w.run([&](EditorCx& cx) {
            export_captions(cx, pui::prompt_for_new_path(cx.app(), dir.path(), "Film.srt"),
                            captions);
        });
        f.choose_new_path(dir / name);
        EXPECT_EQ(f.toast(), std::string("Saved as ") + name);
        const bool vtt = std::string_view(name).ends_with(".vtt");
        EXPECT_EQ(base::test::read_file(dir / name).starts_with("WEBVTT"), vtt);
        // The reference reads by extension; a name without one is SubRip.
        const fs::path copy = dir / (vtt ? "copy.vtt" : "copy.srt");
        fs::copy_file(dir / name, copy);
        // The script prints start, end and text per caption, with a line break shown as |, so one
        // expected output serves both formats.
        const auto run =
            base::test::run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA +
                                    "/caption_file_reference.py " + copy.string());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "0 1500 Hello\n1500 3250 two|lines\n61000 62005 Grüße\n");
    }
}

TEST(CaptionExport, AFailedWriteIsTold) {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    // A directory already sits at the chosen path, so no file can be written there. Only the start
    // of the toast is compared, which leaves the wording of the reason open.
    fs::create_directories(dir / "taken.srt");
    f.w.run([&](EditorCx& cx) {
        export_captions(cx, pui::prompt_for_new_path(cx.app(), dir.path(), "Film.srt"),
                        {caption(0, 1000, "x")});
    });
    f.choose_new_path(dir / "taken.srt");
    EXPECT_TRUE(f.toast().starts_with("The project could not be saved: ")) << f.toast();
}

// A project whose sequence plays one movie on V1 and A1: what each kind of timeline file holds.
document::Project one_clip_project() {
    std::uint64_t media = 0;
    return testing::movie_project("/m/trip.mp4", 2, media);
}

// Each kind is recognised by a piece of text its file must contain. Only the EDL case loses
// something from this project, so its toast counts the loss instead of giving the file name.
TEST(TimelineExport, TheChosenExtensionDecidesTheKind) {
    struct Case {
        const char* name;
        const char* holds;  // what the file's kind writes
        const char* toast;
    } cases[] = {
        {"cut.edl", "TITLE: ", "Timeline saved; 1 thing the format cannot hold was left out."},
        {"cut.otio", "\"OTIO_SCHEMA\"", "Saved as cut.otio"},
        {"cut.xml", "<xmeml version=\"5\">", "Saved as cut.xml"},
        {"cut.timeline", "<fcpxml version=\"1.10\">", "Saved as cut.timeline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FilesWindow f;
        base::test::ScratchDir dir;
        f.w.run([&](EditorCx& cx) {
            export_timeline(cx, pui::prompt_for_new_path(cx.app(), dir.path(), "Film.fcpxml"),
                            one_clip_project());
        });
        f.choose_new_path(dir / c.name);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_NE(base::test::read_file(dir / c.name).find(c.holds), std::string::npos);
    }
    // Any other extension is FCPXML, valid against its DTD.
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    f.w.run([&](EditorCx& cx) {
        export_timeline(cx, pui::prompt_for_new_path(cx.app(), dir.path(), "Film.fcpxml"),
                        one_clip_project());
    });
    f.choose_new_path(dir / "cut.timeline");
    // Stands after the loop, so the extension checks have already run when the samples with the
    // DTD are absent.
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    // xmllint checks against the local DTD without network access. Its errors go to stderr, and
    // 2>&1 brings them into run.output for the failure message.
    const auto run = base::test::run_command(
        "xmllint --noout --nonet --dtdvalid " +
        (interchange::test::interchange_samples / "dtd" / "FCPXMLv1_10.dtd").string() + " " +
        (dir / "cut.timeline").string() + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(TimelineExport, TheToastSaysWhatWasLeftOut) {
    struct Case {
        std::expected<std::vector<std::string>, std::string> written;
        const char* toast;
    } cases[] = {
        {std::vector<std::string>{"titles", "nests"},
         "Timeline saved; 2 things the format cannot hold were left out."},
        {std::vector<std::string>{"titles"},
         "Timeline saved; 1 thing the format cannot hold was left out."},
        {std::vector<std::string>{}, "Saved as cut.fcpxml"},
        {std::unexpected(std::string("disk full")), "The project could not be saved: disk full"},
    };
    for (const Case& c : cases) {
        testing::FilesWindow f;
        // Calls the finishing step directly with a ready-made result, so nothing is written and /x
        // need not exist. Only the last part of the path reaches the toast, and only when nothing
        // was left out.
        f.w.run([&](EditorCx& cx) { timeline_export_finished(cx, 0, c.written, "/x/cut.fcpxml"); });
        EXPECT_EQ(f.toast(), c.toast);
    }
}

// An empty list and a cancelled panel both end without a call to the callback, so no path is
// recorded.
TEST(TimelineImport, OnlyTheFirstChosenFileIsImported) {
    struct Case {
        pui::PathsAnswer answer;
        std::vector<fs::path> imported;
    } cases[] = {
        {std::vector<fs::path>{"/a.xml", "/b.edl"}, {"/a.xml"}},
        {std::vector<fs::path>{}, {}},
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        testing::EditorWindow w;
        std::vector<fs::path> imported;
        w.run([&](EditorCx& cx) {
            // The callback writes to a local by reference, so the pending work has to be drained
            // before the comparison and while that local still exists.
            import_timeline_file(cx, pui::prompt_for_paths(cx.app(), {}),
                                 [&](EditorCx&, fs::path path) { imported.push_back(path); });
        });
        ASSERT_TRUE(w.test.platform().answer_path_panel(c.answer));
        w.test.run_until_parked();
        EXPECT_EQ(imported, c.imported);
    }
}

}  // namespace
}  // namespace vantor_app::editor
