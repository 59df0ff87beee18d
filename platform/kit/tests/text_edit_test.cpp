/*
 * Drives the text editing model without a window: caret motions, edits, undo and redo, and the
 * uncommitted text of an input method. Most tests write the text and its selection as one marked
 * string, build a model from it, run a step and compare the model written back in the same marks.
 * One comparison thus covers the text, the caret and the direction of the selection. Offsets are
 * in bytes, and history is checked by undoing until nothing is left.
 */
#include "platform/kit/text_edit.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform::kit {
namespace {

// A model with text and the selection written into it: "|" is the caret, "[" and "]" mark a
// selection whose head is the "]" (or "{" and "}" for a head at the start).
TextEditModel model_from(std::string marked, bool multiline = false) {
    // Marks are not added to text, so text.size() at a mark is already the offset in the unmarked
    // text. For "a{bc}d" the head becomes 1 and the anchor 3, a selection made backward. The mark
    // characters themselves cannot occur in a test's text.
    TextEditModel model(multiline);
    std::string text;
    std::size_t anchor = std::string::npos, head = std::string::npos;
    for (char c : marked) {
        if (c == '|') {
            anchor = head = text.size();
        } else if (c == '[' || c == '}') {
            anchor = text.size();
        } else if (c == ']' || c == '{') {
            head = text.size();
        } else {
            text += c;
        }
    }
    // The text goes in before the selection, because set_text moves the caret to the end. A string
    // without marks keeps that caret.
    model.set_text(text);
    if (head != std::string::npos) model.select({anchor, head});
    return model;
}

// The model's text with its selection marked the same way.
std::string marked(const TextEditModel& model) {
    std::string text = model.text();
    if (!model.has_selection()) return text.insert(model.cursor(), "|");
    bool forward = model.anchor() < model.cursor();
    TextRange range = model.selection();
    // The end mark goes in first. Inserting at the start would shift the end by one: for the range
    // 1 to 3 in "abcd", the closing mark would land before the c.
    text.insert(range.end, forward ? "]" : "}");
    text.insert(range.start, forward ? "[" : "{");
    return text;
}

// With extend the anchor stays and the head moves; without it the selection collapses to a caret.
struct MotionCase {
    const char* start;
    Motion motion;
    bool extend;
    const char* result;
};

TEST(TextEditModel, MotionsMoveOrExtendTheCaret) {
    // With a selection, a plain Left or Right goes to its edge and no further, so "a[bc]d" gives
    // "a|bcd" or "abc|d" whichever end is the head. A word motion goes on from the edge: from "one
    // [two] three", WordLeft starts at 4 and reaches 0. Extending back over the anchor's side can
    // shrink a selection to nothing.
    const MotionCase cases[] = {
        {"ab|c", Motion::Left, false, "a|bc"},
        {"|abc", Motion::Left, false, "|abc"},
        {"ab|c", Motion::Right, false, "abc|"},
        {"abc|", Motion::Right, false, "abc|"},
        {"a[bc]d", Motion::Left, false, "a|bcd"},
        {"a[bc]d", Motion::Right, false, "abc|d"},
        {"a{bc}d", Motion::Right, false, "abc|d"},
        {"ab|c", Motion::Left, true, "a{b}c"},
        {"a[bc]d", Motion::Left, true, "a[b]cd"},
        {"a[b]cd", Motion::Left, true, "a|bcd"},
        {"hello wor|ld", Motion::WordLeft, false, "hello |world"},
        {"hello |world", Motion::WordLeft, false, "|hello world"},
        {"hel|lo world", Motion::WordRight, false, "hello| world"},
        {"hello| world", Motion::WordRight, false, "hello world|"},
        {"hello| world", Motion::WordRight, true, "hello[ world]"},
        {"one [two] three", Motion::WordLeft, false, "|one two three"},
        {"one [two] three", Motion::WordRight, false, "one two three|"},
        {"ab|c", Motion::LineStart, false, "|abc"},
        {"ab|c", Motion::LineEnd, true, "ab[c]"},
        {"ab|c", Motion::Start, false, "|abc"},
        {"ab|c", Motion::End, false, "abc|"},
        {"ab|c", Motion::Start, true, "{ab}c"},
    };
    for (const auto& c : cases) {
        TextEditModel model = model_from(c.start);
        model.move(c.motion, c.extend);
        EXPECT_EQ(marked(model), c.result) << c.start << " motion " << static_cast<int>(c.motion);
    }
}

TEST(TextEditModel, MultiLineLineMotionsStayOnTheHardLine) {
    // In "one\ntw|o\nthree" the caret at 6 goes to 4 for LineStart and to 7 for LineEnd, so the
    // line breaks on both sides hold it. Right does cross a break. With a selection over two
    // lines, LineEnd uses the line of the head.
    const MotionCase cases[] = {
        {"one\ntw|o\nthree", Motion::LineStart, false, "one\n|two\nthree"},
        {"one\ntw|o\nthree", Motion::LineEnd, false, "one\ntwo|\nthree"},
        {"one\n|two", Motion::LineStart, false, "one\n|two"},
        {"one|\ntwo", Motion::LineEnd, false, "one|\ntwo"},
        {"one|\ntwo", Motion::Right, false, "one\n|two"},
        {"o[ne\ntw]o", Motion::LineEnd, false, "one\ntwo|"},
    };
    for (const auto& c : cases) {
        TextEditModel model = model_from(c.start, true);
        model.move(c.motion, c.extend);
        EXPECT_EQ(marked(model), c.result) << c.start;
    }
}

TEST(TextEditModel, CaretStepsOverWholeCharacters) {
    const std::string accent = "e\u0301";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    TextEditModel model;
    model.set_text("a" + accent + family + "b");
    // set_text left the caret at the end, and the walk has to begin at 0.
    model.move(Motion::Start, false);
    std::vector<std::size_t> stops{model.cursor()};
    for (int i = 0; i < 5; ++i) {
        model.move(Motion::Right, false);
        stops.push_back(model.cursor());
    }
    // The clusters take 1, 3, 18 and 1 bytes, which gives the stops 1, 4, 22 and 23. The fifth
    // step finds the caret at the end and leaves it there.
    EXPECT_EQ(stops, (std::vector<std::size_t>{0, 1, 4, 22, 23, 23}));

    model.set_cursor(2, false);  // inside e + accent
    EXPECT_EQ(model.cursor(), 1u);
    // The head snaps back from 10 to 4, where the family starts, while the anchor stays at 1.
    model.set_cursor(10, true);  // inside the family
    EXPECT_EQ(model.selection(), (TextRange{1, 4}));
    model.set_cursor(500, false);
    EXPECT_EQ(model.cursor(), model.text().size());

    // The first backspace takes the b and the second the whole family, all 18 bytes of it.
    model.backspace();
    model.backspace();
    EXPECT_EQ(model.text(), "a" + accent);
    model.move(Motion::Start, false);
    model.delete_forward();
    model.delete_forward();
    EXPECT_EQ(model.text(), "");
}

using Step = std::function<void(TextEditModel&)>;

struct EditCase {
    const char* name;
    const char* start;
    Step step;
    const char* result;
    // Stands for two things that must agree: whether the text differs afterwards, and whether
    // there is a step to undo.
    bool changed;
};

TEST(TextEditModel, EditsReplaceTheSelectionOrActAtTheCaret) {
    // A model for a single line drops line breaks, so pasting "1\r\n2\n3\r4" adds "1234", and
    // typing a lone "\n" adds nothing and leaves no undo step. Deleting a word backward takes the
    // spaces between it and the caret too. Selecting changes the marks but not the history.
    const EditCase cases[] = {
        {"type", "ab|c", [](auto& m) { m.type("XY"); }, "abXY|c", true},
        {"type over selection", "a[bc]d", [](auto& m) { m.type("X"); }, "aX|d", true},
        {"type nothing", "ab|c", [](auto& m) { m.type(""); }, "ab|c", false},
        {"backspace", "ab|c", [](auto& m) { m.backspace(); }, "a|c", true},
        {"backspace at start", "|abc", [](auto& m) { m.backspace(); }, "|abc", false},
        {"backspace selection", "a{bc}d", [](auto& m) { m.backspace(); }, "a|d", true},
        {"delete", "ab|c", [](auto& m) { m.delete_forward(); }, "ab|", true},
        {"delete at end", "abc|", [](auto& m) { m.delete_forward(); }, "abc|", false},
        {"delete selection", "[abc]d", [](auto& m) { m.delete_forward(); }, "|d", true},
        {"delete word backward", "one two|", [](auto& m) { m.delete_word_backward(); }, "one |",
         true},
        {"delete word backward over spaces", "one two  |",
         [](auto& m) { m.delete_word_backward(); }, "one |", true},
        {"delete word forward", "one| two x", [](auto& m) { m.delete_word_forward(); }, "one| x",
         true},
        {"delete word forward at end", "one|", [](auto& m) { m.delete_word_forward(); }, "one|",
         false},
        {"paste", "a|b", [](auto& m) { m.paste("123"); }, "a123|b", true},
        {"paste drops line breaks", "a|b", [](auto& m) { m.paste("1\r\n2\n3\r4"); }, "a1234|b",
         true},
        {"typed line break goes", "a|b", [](auto& m) { m.type("\n"); }, "a|b", false},
        {"select all", "a|bc", [](auto& m) { m.select_all(); }, "[abc]", false},
        {"select word", "one two three", [](auto& m) { m.select_segment_at(5); }, "one [two] three",
         false},
        {"cut", "a[bc]d", [](auto& m) { EXPECT_EQ(m.cut(), "bc"); }, "a|d", true},
        {"cut nothing", "ab|c", [](auto& m) { EXPECT_EQ(m.cut(), ""); }, "ab|c", false},
    };
    for (const auto& c : cases) {
        // model_from fills the model through set_text, which leaves the history empty, so can_undo
        // below speaks for this step alone.
        TextEditModel model = model_from(c.start);
        std::string before = model.text();
        c.step(model);
        EXPECT_EQ(marked(model), c.result) << c.name;
        EXPECT_EQ(model.text() != before, c.changed) << c.name;
        EXPECT_EQ(model.can_undo(), c.changed) << c.name;
    }
}

TEST(TextEditModel, MultiLinePasteKeepsLineBreaksAsLineFeeds) {
    TextEditModel model = model_from("a|b", true);
    // Both "\r\n" and a lone "\r" become one "\n", so the three breaks in the pasted text stay
    // three.
    model.paste("1\r\n2\r3\n");
    EXPECT_EQ(marked(model), "a1\n2\n3\n|b");
    model.type("\n");
    EXPECT_EQ(marked(model), "a1\n2\n3\n\n|b");
}

struct UndoCase {
    const char* name;
    std::vector<Step> steps;
    // The text after each undo, until nothing is left to undo.
    std::vector<const char*> undone;
};

// The lambda keeps the pointer and not a copy of the text, so the argument has to outlive the
// step, as a string literal does.
Step type(const char* text) {
    return [text](TextEditModel& m) { m.type(text); };
}
Step move(Motion motion) {
    return [motion](TextEditModel& m) { m.move(motion, false); };
}
const Step backspace = [](TextEditModel& m) { m.backspace(); };
const Step delete_forward = [](TextEditModel& m) { m.delete_forward(); };

TEST(TextEditModel, UndoTakesBackRunsOfOneKindOfEdit) {
    // Edits of one kind in a row share a step, so typing h, e and y takes one undo. A motion or
    // another kind of edit ends the run, while each paste and each word deletion stands alone.
    // Typing over a selection starts a step that later typing joins: after x and y, one undo
    // brings back "[abc]" with its selection.
    const UndoCase cases[] = {
        {"a typing run is one step", {type("h"), type("e"), type("y")}, {"|"}},
        {"a motion ends the run", {type("ab"), move(Motion::Left), type("X")}, {"a|b", "|"}},
        {"typing over a selection starts a step that goes on",
         {type("abc"), [](auto& m) { m.select_all(); }, type("x"), type("y")},
         {"[abc]", "|"}},
        {"backspaces run together",
         {type("abcd"), [](auto& m) { m.paste("!"); }, backspace, backspace, backspace},
         {"abcd!|", "abcd|", "|"}},
        {"forward deletes run together",
         {type("abcd"), move(Motion::Start), delete_forward, delete_forward},
         {"|abcd", "|"}},
        {"typing after backspaces is a new step",
         {type("ab"), backspace, type("c")},
         {"a|", "ab|", "|"}},
        {"each paste is its own step",
         {[](auto& m) { m.paste("a"); }, [](auto& m) { m.paste("b"); }},
         {"a|", "|"}},
        {"a word deletion is its own step",
         {type("one two"), [](auto& m) { m.delete_word_backward(); }, type("x")},
         {"one |", "one two|", "|"}},
        {"cut puts the selection back",
         {type("abc"),
          [](auto& m) {
              m.select({1, 3});
          },
          [](auto& m) { (void)m.cut(); }},
         {"a[bc]", "|"}},
    };
    for (const auto& c : cases) {
        TextEditModel model;
        for (const auto& step : c.steps) step(model);
        // Taken before the undo loop, to compare with the state after all redos. It includes the
        // marks, so redo has to restore the caret as well as the text.
        std::string done = marked(model);
        std::vector<std::string> undone;
        while (model.undo()) undone.push_back(marked(model));
        EXPECT_EQ(undone, std::vector<std::string>(c.undone.begin(), c.undone.end())) << c.name;
        // The loop needs no body, as redo returns false once no step is left.
        while (model.redo()) {
        }
        EXPECT_EQ(marked(model), done) << c.name << ": redo gives the edited text back";
    }
}

TEST(TextEditModel, AnEditAfterUndoDropsTheRedoSteps) {
    TextEditModel model;
    model.type("ab");
    model.move(Motion::Left, false);
    model.type("X");
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(model.can_redo());
    // The new edit takes the place of the undone one, so X can no longer be brought back.
    model.type("Y");
    EXPECT_FALSE(model.can_redo());
    EXPECT_FALSE(model.redo());
    EXPECT_EQ(marked(model), "aY|b");
    // One undo takes back the Y alone and lands on "a|b", the state after the first undo.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(marked(model), "a|b");
}

TEST(TextEditModel, UndoDoesNotMergeWithTypingAfterIt) {
    TextEditModel model;
    model.type("ab");
    ASSERT_TRUE(model.undo());
    // Typing c follows typing of the same kind, but the undo in between has ended that run. c and
    // d then share a step, so one undo empties the text and the history.
    model.type("c");
    model.type("d");
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(marked(model), "|");
    EXPECT_FALSE(model.can_undo());
}

TEST(TextEditModel, SetTextEmptiesTheHistoryAndPutsTheCaretAtTheEnd) {
    TextEditModel model;
    model.type("abc");
    // The break is dropped here just as in a paste, which joins the two words. The typing before
    // it cannot be undone any more.
    model.set_text("new\ntext");
    EXPECT_EQ(marked(model), "newtext|");
    EXPECT_FALSE(model.can_undo());
    EXPECT_FALSE(model.undo());
    EXPECT_EQ(model.selected_text(), "");
    model.select({0, 3});
    EXPECT_EQ(model.selected_text(), "new");
}

}  // namespace
}  // namespace platform::kit

namespace platform::kit {
namespace {

TEST(TextEditModel, APreeditStandsInPlaceOfTheSelectionUntilCommitted) {
    TextEditModel model = model_from("ab[cd]e");
    // The preedit shows in place of the selected "cd" in display_text, while text and the history
    // stay as they were. The character takes 3 bytes, so the range runs from 2 to 5.
    model.set_preedit("\u3053");
    EXPECT_EQ(model.text(), "abcde");
    EXPECT_EQ(model.display_text(), "ab\u3053e");
    EXPECT_EQ(model.preedit_range(), (TextRange{2, 5}));
    EXPECT_FALSE(model.can_undo());

    // A second preedit replaces the first and is not added to it.
    model.set_preedit("\u3053\u3093");
    EXPECT_EQ(model.display_text(), "ab\u3053\u3093e");
    // The committed text need not be the preedit. Only now is the selection really replaced, as
    // one edit, and the true result reports that.
    EXPECT_TRUE(model.commit_preedit("\u4eca"));
    EXPECT_EQ(model.preedit(), "");
    EXPECT_EQ(marked(model), "ab\u4eca|e");
    EXPECT_EQ(model.display_text(), model.text());

    // A commit continues the typing run it follows.
    model.type("x");
    model.set_preedit("y");
    model.commit_preedit("y");
    // A single undo takes back the commit, the typed x and the second commit together, and it
    // restores the selection that the first commit replaced.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(marked(model), "ab[cd]e");
}

TEST(TextEditModel, AnEmptyCommitEndsTheCompositionWithoutAnEdit) {
    TextEditModel model = model_from("a|b");
    model.set_preedit("zz");
    EXPECT_EQ(model.preedit_range(), (TextRange{1, 3}));
    // An empty commit reports false, since nothing was edited, and it still clears the preedit
    // from the display.
    EXPECT_FALSE(model.commit_preedit(""));
    EXPECT_EQ(model.display_text(), "ab");
    model.set_preedit("q");
    // New text ends a composition that is under way, so the old preedit cannot show up in it.
    model.set_text("new");
    EXPECT_EQ(model.preedit(), "");
}

}  // namespace
}  // namespace platform::kit
