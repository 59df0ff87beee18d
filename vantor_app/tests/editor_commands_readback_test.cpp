// Each editing command's project as the program writes it, read back by an independent reader
// (timeline_invariants.py with Python's fractions) for the tracks' clips and every identifier;
// the project check passes, and Undo gives back the written document byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/project_check.hpp"
#include "document/project_json.hpp"
#include "editor_window_fixture.hpp"
#include "handler_named.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;

// V1: 10 [0, 5) and 11 [5, 10); V2: 20 [2, 4); A1: 30 [0, 5), linked with 10. 30 fps.
document::Project fixture() {
    // The first argument is a track id: 2 is V1, 3 is V2 and 5 is A1. The trailing 1 given to
    // clips 10 and 30 is the shared value that links them.
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1}, "Clip", 1);
    b.add(2, 11, Time{5, 1}, Time{5, 1});
    b.add(3, 20, Time{2, 1}, Time{2, 1});
    b.add(5, 30, Time{0, 1}, Time{5, 1}, "Clip", 1);
    return b.build();
}

std::string document_text(const OpenDocument& tab) {
    return base::write_json(*document::write_project_value(tab.project()));
}

// The reader's lines for the written document, or what it found wrong.
std::string read_back(const std::string& text) {
    const base::test::ScratchDir dir;
    base::test::write_file(dir / "document.json", text);
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                             "/timeline_invariants.py' '" +
                                             (dir / "document.json").string() + "'");
    // A non-zero exit status keeps the reader's output and puts "refused: " before it, so the
    // failure message at the comparison shows what the reader objected to.
    return (run.status == 0 ? "" : "refused: ") + run.output;
}

// The lines of V1, V2 and A1 of sequence 1.
std::string tracks_in_view(const std::string& lines) {
    std::string kept;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at + 1);
        if (line.starts_with("1 V1:") || line.starts_with("1 V2:") || line.starts_with("1 A1:"))
            kept += line;
        // Without a final newline find returns npos, and npos + 1 would wrap to 0 and scan the
        // text again without end, so the position goes to the end of the text instead.
        at = end == std::string::npos ? lines.size() : end + 1;
    }
    return kept;
}

// One command together with the time the playhead is put at just before it runs.
struct Step {
    Time playhead;
    const char* action;
};

// Each case opens the fixture, keeps its written text, selects clips, runs its steps, compares the
// tracks and then undoes everything. Comparing text and not project objects means that whatever
// undo leaves behind in the written form, identifiers included, fails the test.
TEST(CommandReadback, EachCommandWritesTracksAnIndependentReaderAcceptsAndUndoGivesTheBytesBack) {
    struct Case {
        // Clip ids; empty for the commands that work from the playhead or the marks alone.
        std::vector<std::uint64_t> selection;
        std::vector<Step> steps;
        // The reader's lines for V1, V2 and A1 of the sequence in view.
        const char* tracks;
    };
    // Clips are written start+duration in seconds, so 3+2 is [3, 5). RippleEnd at 3 cuts clip 10
    // to 0+3 and closes the removed [3, 5): clip 11 moves from 5 to 3, clip 20 keeps only [2, 3)
    // as 2+1, and the linked clip 30 becomes 0+3. Extract of [1, 3) leaves clip 10 as 0+1 and 1+2,
    // and the surviving second of clip 20, [3, 4), lands at 1. FreezeFrame at 3 makes room for two
    // seconds, so V1 gains 3+2 while A1 has a gap from 3 to 5.
    const std::vector<Case> cases{
        {{10},
         {{Time{3, 1}, "vantor::SplitAtPlayhead"}},
         "1 V1: 0+3 3+2 5+5\n1 V2: 2+2\n1 A1: 0+5\n"},
        {{},
         {{Time{3, 1}, "vantor::SplitAllTracks"}},
         "1 V1: 0+3 3+2 5+5\n1 V2: 2+1 3+1\n1 A1: 0+3 3+2\n"},
        {{11}, {{Time{0, 1}, "vantor::Delete"}}, "1 V1: 0+5\n1 V2: 2+2\n1 A1: 0+5\n"},
        {{10, 30}, {{Time{0, 1}, "vantor::RippleDelete"}}, "1 V1: 0+5\n1 V2: 2+2\n1 A1: \n"},
        {{20},
         {{Time{0, 1}, "vantor::Copy"}, {Time{6, 1}, "vantor::Paste"}},
         "1 V1: 0+5 5+5\n1 V2: 2+2 6+2\n1 A1: 0+5\n"},
        {{20}, {{Time{0, 1}, "vantor::Duplicate"}}, "1 V1: 0+5 5+5\n1 V2: 2+2 4+2\n1 A1: 0+5\n"},
        {{10}, {{Time{3, 1}, "vantor::RippleEnd"}}, "1 V1: 0+3 3+5\n1 V2: 2+1\n1 A1: 0+3\n"},
        {{10}, {{Time{3, 1}, "vantor::RippleStart"}}, "1 V1: 0+2 2+5\n1 V2: 0+1\n1 A1: 0+2\n"},
        {{10},
         {{Time{3, 1}, "vantor::FreezeFrame"}},
         "1 V1: 0+3 3+2 5+2 7+5\n1 V2: 2+1 5+1\n1 A1: 0+3 5+2\n"},
        {{},
         {{Time{1, 1}, "vantor::MarkIn"},
          {Time{3, 1}, "vantor::MarkOut"},
          {Time{3, 1}, "vantor::Extract"}},
         "1 V1: 0+1 1+2 3+5\n1 V2: 1+1\n1 A1: 0+1 1+2\n"},
        {{11}, {{Time{0, 1}, "vantor::Nest"}}, "1 V1: 0+5 5+5\n1 V2: 2+2\n1 A1: 0+5\n"},
        {{},
         {{Time{5, 1}, "vantor::DefaultTransition"}, {Time{2, 1}, "vantor::AddMarker"}},
         "1 V1: 0+5 5+5\n1 V2: 2+2\n1 A1: 0+5\n"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const Step& s : c.steps) trace += std::string(s.action) + " ";
        SCOPED_TRACE(trace);
        // A new window for each case, so the history starts at 0 and no clipboard or marks carry
        // over in the editor.
        testing::EditorWindow w;
        ui::set_advanced_mode(true, w.app());
        w.open(fixture());
        const std::string before = document_text(*w.editor().active_document());
        w.run([&](EditorCx& cx) {
            document::history::Selection selection;
            selection.clips = c.selection;
            set_selection(cx, std::move(selection));
        });
        for (const Step& s : c.steps)
            w.run([&](EditorCx& cx) {
                // The seek comes before the handler, which therefore sees this step's time: Copy
                // runs at 0 and Paste at 6, which puts the copy of clip 20 at 6+2.
                seek(cx, s.playhead);
                testing::handler_named(s.action)(cx);
            });
        const OpenDocument& tab = *w.editor().active_document();
        // A command that did nothing would leave current() at 0; the undo loop would then be
        // skipped and the byte comparison would pass without testing anything.
        ASSERT_GT(tab.edits.history.current(), 0u) << "no step";
        EXPECT_TRUE(document::validate_project(tab.project()));
        const std::string lines = read_back(document_text(tab));
        EXPECT_EQ(tracks_in_view(lines), c.tracks) << lines;

        // A case may record more than one history step, as the transition with the marker can, so
        // undo repeats until the history is back at its start.
        while (w.editor().active_document()->edits.history.current() > 0)
            w.run([](EditorCx& cx) { undo_redo(cx, true); });
        EXPECT_EQ(document_text(*w.editor().active_document()), before);
    }
}

}  // namespace
}  // namespace vantor_app::editor
