/*
 * Exercises apply_transcription_result, which puts finished captions and spoken words on the
 * sequence and document named in the result, whatever is open in front by then. A successful
 * result becomes one labelled history step; a refused one returns false and, while the document is
 * still open, shows a toast. The EditorDouble stands in for the editor and records the toasts and
 * the documents reported as changed.
 */
#include <gtest/gtest.h>

#include "base/testing/log_capture.hpp"
#include "document/edit/transcription.hpp"
#include "edit_fixture.hpp"
#include "editor_double.hpp"

namespace document::edit {
namespace {

using base::Time;
using ui::AppText;
using namespace testing;

Caption cue(int64_t from, int64_t to, std::string text) {
    return Caption{sec(from), sec(to), std::move(text), std::nullopt};
}

// Texts come back in stored order, so a test can tell a sorted list from an untouched one.
std::vector<std::string> cue_texts(const Sequence& s) {
    std::vector<std::string> out;
    for (const auto& c : *s.captions) out.push_back(c->text);
    return out;
}

// Sequence 1 (in view) with cues at 0-5, 10-12 and 20-25, and an empty sequence 7.
Project captioned() {
    Sequence s = four_tracks();
    // The cues are out of order on purpose: "a", "b", "c" afterwards means the list was rewritten
    // in order, and "c", "a", "b" that nothing touched it.
    s.captions = captions_to_shared_list({cue(20, 25, "c"), cue(0, 5, "a"), cue(10, 12, "b")});
    Project p = project_with(s);
    make_mut(p.timeline.sequences).push_back(share(Sequence::create(7, "Other", s.video)));
    return p;
}

const Sequence& sequence_of(const Project& p, uint64_t id) {
    for (const auto& s : *p.timeline.sequences)
        if (s->id == id) return *s;
    // Makes a wrong id fail the test at once instead of returning a dangling reference.
    throw std::logic_error("no sequence");
}

Transcript words(std::vector<SpokenWord> list) {
    return Transcript{"en", std::move(list)};
}

TEST(Transcription, NewCuesReplaceTheOverlappedOnesAndTheTranscriptIsStored) {
    struct Case {
        const char* what;
        std::vector<Caption> added;
        std::vector<std::string> texts;
    };
    // Old cues that overlap the time of the new ones are replaced: 9 to 21 removes 10-12 and also
    // the whole of 20-25, though just its first second is covered. Touching is not overlapping, so
    // the cue at 0-5 survives a new one that starts at 5.
    const std::vector<Case> cases = {
        {"no cues: all kept, sorted", {}, {"a", "b", "c"}},
        {"9-21 covers 10-12 and 20-25", {cue(9, 15, "n1"), cue(15, 21, "n2")}, {"a", "n1", "n2"}},
        {"a cue ending at the span's start stays", {cue(5, 8, "n")}, {"a", "n", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorDouble editor;
        const DocumentId id = editor.open(captioned());
        EXPECT_TRUE(apply_transcription_result(
            editor, AppText::step_transcribe,
            {id, 1, c.added, words({{1, 2, " hello"}, {-1, 0, "gone"}, {3, 4, "  "}})}));
        const Sequence& s = only_sequence(editor.project(id));
        EXPECT_EQ(cue_texts(s), c.texts);
        // The word starting before 0 and the one made of spaces are dropped, while " hello" keeps
        // its leading space.
        EXPECT_EQ(read_transcript(s), words({{1, 2, " hello"}}));
        EXPECT_EQ(editor.edits(id).history.steps().back().label,
                  history::StepLabel(AppText::step_transcribe));
        // Equality with a list of one also shows that the change was reported just once.
        EXPECT_EQ(editor.changed, std::vector<DocumentId>{id});
    }
}

// Unlike cues, which are merged by time, the transcript is replaced as a whole, although 1-2 and
// 3-4 do not overlap.
TEST(Transcription, ASecondResultReplacesTheStoredTranscript) {
    EditorDouble editor;
    const DocumentId id = editor.open(captioned());
    ASSERT_TRUE(apply_transcription_result(editor, AppText::step_transcribe,
                                           {id, 1, {}, words({{1, 2, "one"}})}));
    ASSERT_TRUE(apply_transcription_result(editor, AppText::step_transcribe,
                                           {id, 1, {}, words({{3, 4, "two"}})}));
    EXPECT_EQ(read_transcript(only_sequence(editor.project(id))), words({{3, 4, "two"}}));
}

TEST(Transcription, TheResultLandsOnItsOwnSequenceAndTabWhateverIsInView) {
    EditorDouble editor;
    const DocumentId first = editor.open(captioned());
    const DocumentId second = editor.open(captioned());
    // Opening the second document brought it to the front, so a result for the first one has to
    // find its way by id.
    ASSERT_EQ(editor.active, second);
    ASSERT_TRUE(apply_transcription_result(editor, AppText::step_transcribe,
                                           {first, 7, {cue(1, 2, "new")}, words({{1, 2, "w"}})}));
    EXPECT_EQ(cue_texts(sequence_of(editor.project(first), 7)), std::vector<std::string>{"new"});
    // Still in the order they were built in, so the sequence in view was not even sorted.
    EXPECT_EQ(cue_texts(sequence_of(editor.project(first), 1)),
              (std::vector<std::string>{"c", "a", "b"}));
    // The one step is there from opening the document; nothing was added to it.
    EXPECT_EQ(editor.edits(second).history.steps().size(), 1u);
    EXPECT_EQ(editor.changed, std::vector<DocumentId>{first});
}

TEST(Transcription, AGoneSequenceDropsTheResultWithAMessageAndAClosedTabSilently) {
    // Created first so that it captures what the editor logs during the whole test.
    base::test::LogCapture log;
    EditorDouble editor;
    const DocumentId id = editor.open(captioned());
    EXPECT_FALSE(apply_transcription_result(editor, AppText::step_transcribe,
                                            {id, 42, {cue(1, 2, "new")}, words({})}));
    const std::string gone = "The transcribed sequence is gone, so the captions were not added.";
    EXPECT_EQ(editor.toasts, std::vector<std::string>{gone});
    // The refusal is reported as a change too, although the history below gains no step.
    EXPECT_EQ(editor.changed, std::vector<DocumentId>{id});
    EXPECT_EQ(log.records(),
              (std::vector<base::test::LogRecord>{
                  {spdlog::level::info, "vantor_app::editor", "an edit was refused: " + gone}}));
    EXPECT_EQ(editor.edits(id).history.steps().size(), 1u);

    // With the document closed there is nobody to tell, so the result is still false but the toast
    // count stays at 1.
    editor.close(id);
    EXPECT_FALSE(apply_transcription_result(editor, AppText::step_transcribe,
                                            {id, 1, {cue(1, 2, "new")}, words({})}));
    EXPECT_EQ(editor.toasts.size(), 1u);
}

TEST(Transcription, ARefusedCommitIsReported) {
    EditorDouble editor;
    const DocumentId id = editor.open(captioned());
    Caption broken = cue(1, 2, "x");
    // The cue now ends before it starts, so the target is found and the refusal comes from
    // committing the edit.
    broken.end = sec(-5);
    EXPECT_FALSE(
        apply_transcription_result(editor, AppText::step_transcribe, {id, 1, {broken}, words({})}));
    EXPECT_EQ(editor.toasts,
              std::vector<std::string>{"That change would make the project too large to save."});
    // As with a missing sequence, the document is reported as changed even though the edit was
    // refused.
    EXPECT_EQ(editor.changed, std::vector<DocumentId>{id});
}

}  // namespace
}  // namespace document::edit
