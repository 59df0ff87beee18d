/*
 * Checks how cutting spoken words out of a transcript becomes an edit of the timeline. The first
 * tests take the steps one at a time: word indices become a span in seconds, the span becomes
 * whole frames, and captions and markers are fitted around the removed time. The later ones run
 * the editor commands on an open tab, then read back the project, its history, the word selection
 * and the toast. Selected words are inclusive index pairs, while a removed range leaves out its
 * end.
 */
#include "vantor_app/editor/commands/transcript_edits.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using document::Caption;
using document::Marker;
using document::SpokenWord;

Time ms(std::int64_t n) {
    return Time{n, 1000};
}

// The span runs from the start of the first word to the start of the word after the last one, but
// at most 1 s past the last word's end. "two" ends at 1.8 and "three" starts at 5.8, so selecting
// "two" gives 1.3 to 1.8 + 1.0 = 2.8.
TEST(SelectedWordsSpan, ThePauseAfterTheLastWordGoesByAtMostASecond) {
    const std::vector<SpokenWord> words{
        {0.5, 1.0, "one"}, {1.3, 1.8, "two"}, {5.8, 6.2, "three"}, {6.25, 6.5, "four"}};
    struct Case {
        std::size_t first;
        std::size_t last;
        std::optional<std::pair<double, double>> span;
    };
    // Four words have indices 0 to 3, so a pair that reaches 4 gives no span, even when its first
    // word exists, as in {2, 4}. In {0, 2} the 4 s pause between "two" and "three" is kept whole,
    // because the limit concerns just the pause after the last word.
    const Case cases[] = {
        {0, 0, std::pair{0.5, 1.3}},   // the next word starts 0.3 s later
        {1, 1, std::pair{1.3, 2.8}},   // the next word starts 4 s later
        {3, 3, std::pair{6.25, 6.5}},  // the last word: no extension
        {0, 2, std::pair{0.5, 6.25}}, {2, 4, std::nullopt}, {4, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 10 + c.last);
        EXPECT_EQ(selected_words_span(words, c.first, c.last), c.span);
    }
}

TEST(WordsSpanOnTimeline, StartAndLengthSnapToFrames) {
    using Span = std::optional<std::pair<Time, Time>>;  // start and length
    struct Case {
        std::pair<double, double> seconds;
        document::FrameRate rate;
        Span span;
    };
    // At 25 fps, 1.01 s is frame 25.25, which rounds to frame 25, or 1 s. A start before zero
    // becomes zero while the length stays 0.7 s, 7 frames at 10 fps. At 30000/1001 fps, 3.0 s is
    // frame 89.91, so frame 90, and 90 * 1001 / 30000 gives 90090/30000.
    const Case cases[] = {
        {{1.01, 2.0}, {25, 1}, std::pair{Time{1, 1}, Time{1, 1}}},
        {{-0.2, 0.5}, {10, 1}, std::pair{Time{}, Time{7, 10}}},
        {{2.0, 2.01}, {24, 1}, std::nullopt},  // a short word rounds to no frame
        {{3.0, 3.5}, {30000, 1001}, std::pair{Time{90090, 30000}, Time{15015, 30000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds.first);
        const auto range = words_span_on_timeline(c.seconds, c.rate);
        // The range is turned into a pair inside an optional so that one comparison covers both
        // the missing range and the two times.
        EXPECT_EQ(range ? Span(std::pair{range->start, range->duration}) : std::nullopt, c.span);
    }
}

TEST(CaptionsAfterCut, OverlapsShortenAndLaterCaptionsMoveEarlier) {
    const base::TimeRange cut{ms(2000), ms(1000)};  // [2 s, 3 s)
    const std::vector<Caption> captions{
        {ms(0), ms(2000), "before, touching", {}},   {ms(1500), ms(2500), "ends inside", {}},
        {ms(1500), ms(4000), "across", {}},          {ms(2000), ms(3000), "exactly inside", {}},
        {ms(2200), ms(2800), "inside", {}},          {ms(2500), ms(3500), "starts inside", {}},
        {ms(3000), ms(4000), "after, touching", {}},
    };
    // Captions that lie wholly in the cut are dropped, even when they fill it exactly. "across"
    // loses the whole second and ends at 3 s. "starts inside" keeps its part after the cut, 3.0 to
    // 3.5 s, which moves to 2.0 to 2.5 s.
    const std::vector<Caption> expected{
        {ms(0), ms(2000), "before, touching", {}},   {ms(1500), ms(2000), "ends inside", {}},
        {ms(1500), ms(3000), "across", {}},          {ms(2000), ms(2500), "starts inside", {}},
        {ms(2000), ms(3000), "after, touching", {}},
    };
    EXPECT_EQ(captions_after_cut(captions, cut), expected);
}

// The cut is half-open: a marker at 2000 ms goes, and one at 3000 ms stays and moves to 2000 ms. A
// marker's own length is left alone, as the 500 ms of "later" shows.
TEST(MarkersAfterCut, InsideGoesAndAtTheEndMovesToTheStart) {
    const base::TimeRange cut{ms(2000), ms(1000)};
    const std::vector<Marker> markers{{1, ms(1999), {}, "before", "", {}},
                                      {2, ms(2000), {}, "at the start", "", {}},
                                      {3, ms(2999), {}, "inside", "", {}},
                                      {4, ms(3000), {}, "at the end", "", {}},
                                      {5, ms(5000), ms(500), "later", "", {}}};
    const std::vector<Marker> expected{{1, ms(1999), {}, "before", "", {}},
                                       {4, ms(2000), {}, "at the end", "", {}},
                                       {5, ms(4000), ms(500), "later", "", {}}};
    EXPECT_EQ(markers_after_cut(markers, cut), expected);
}

// A tab whose 30 fps sequence holds a 10 s clip on V1, a caption across 1-3 s, a marker at 5 s
// and the words "a" 1.0-1.5, "b" 2.0-2.5, "c" 6.0-6.5.
struct TranscriptTab {
    testing::FilesWindow f;
    DocumentId id = 0;

    TranscriptTab() {
        document::Project project =
            document::Project::with_sequence("Talk", document::VideoFormat{1280, 720, {30, 1}});
        // The project is filled in through this reference before it is moved into the tab, so all
        // of the content belongs to the state the tab opens with.
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.video_tracks)[0]);
        track.clips.insert(
            0, document::share(document::Clip::create(++project.timeline.next_id,
                                                      document::ColorSource{}, {}, Time{10, 1})));
        seq.captions = document::captions_to_shared_list({{ms(1000), ms(3000), "hand-made", {}}});
        seq.markers = document::share_list<Marker>(
            {document::share(Marker{++project.timeline.next_id, ms(5000), {}, "m", "", {}})});
        document::write_transcript({"en", {{1.0, 1.5, "a"}, {2.0, 2.5, "b"}, {6.0, 6.5, "c"}}},
                                   seq);
        id = f.w.open(std::move(project));
    }
    const document::Sequence& sequence() { return *(*f.tab(id)->project().timeline.sequences)[0]; }
};

TEST(RemoveSelectedWords, CutsTheWordsTimeWithCaptionsMarkersAndTranscript) {
    TranscriptTab t;
    t.f.w.run([](EditorCx& cx) {
        // The pair is inclusive, so {1, 1} selects the single word "b".
        cx.editor.transcript_word_selection = std::pair<std::size_t, std::size_t>{1, 1};
        remove_selected_words(cx);
    });
    // "b" from 2.0 s to 2.5 s, and the pause after it up to 3.5 s.
    const document::Sequence& seq = t.sequence();
    EXPECT_EQ(testing::current_label(*t.f.tab(t.id)), "Cut out words");
    const auto& clips = (*seq.video_tracks)[0]->clips;
    ASSERT_EQ(clips.size(), 2u) << "split at the cut's start";
    // The cut takes 3.5 - 2.0 = 1.5 s out of the 10 s clip. The second piece therefore starts
    // where the cut began and ends at 8.5 s.
    EXPECT_EQ(clips[1].start(), (Time{2, 1}));
    EXPECT_EQ(clips[1].end(), (Time{85, 10}));
    EXPECT_EQ(document::collect_captions(*seq.captions),
              (std::vector<Caption>{{ms(1000), ms(2000), "hand-made", {}}}));
    EXPECT_EQ((*seq.markers)[0]->time, ms(3500));
    const document::Transcript words = document::read_transcript(seq);
    ASSERT_EQ(words.words.size(), 2u);
    EXPECT_EQ(words.words[1].t, "c");
    // Everything after the cut moves by the same 1.5 s: the marker from 5.0 to 3.5 s and this word
    // from 6.0 to 4.5 s.
    EXPECT_DOUBLE_EQ(words.words[1].s, 4.5);
    // The selection holds indices, and index 1 now names "c", so keeping it would select a word
    // the user never picked.
    EXPECT_FALSE(t.f.w.editor().transcript_word_selection);
    EXPECT_EQ(t.f.tab(t.id)->playhead, (Time{2, 1}));
}

TEST(RemoveSelectedWords, ASelectionPastTheWordsChangesNothing) {
    TranscriptTab t;
    const auto steps = t.f.tab(t.id)->edits.history.steps().size();
    t.f.w.run([](EditorCx& cx) {
        // Three words end at index 2, so the pair {2, 3} reaches past them. The command must then
        // leave both the history and the selection as they were.
        cx.editor.transcript_word_selection = std::pair<std::size_t, std::size_t>{2, 3};
        remove_selected_words(cx);
    });
    EXPECT_EQ(t.f.tab(t.id)->edits.history.steps().size(), steps);
    EXPECT_TRUE(t.f.w.editor().transcript_word_selection);
}

// The pause between "a" and "b" is 0.5 s, so they share a caption. The 3.5 s pause before "c"
// starts a new one. The hand-made caption is gone, since the result has two captions rather than
// three.
TEST(CaptionsFromTranscript, ReplacesEveryCaptionAndCountsThem) {
    TranscriptTab t;
    t.f.w.run([](EditorCx& cx) { captions_from_transcript(cx); });
    const auto captions = document::collect_captions(*t.sequence().captions);
    ASSERT_EQ(captions.size(), 2u) << "a pause over 0.7 s ends a caption";
    EXPECT_EQ(captions[0].text, "a b");
    EXPECT_EQ(captions[1].start, (Time{6, 1}));
    EXPECT_EQ(testing::current_label(*t.f.tab(t.id)), "Transcribe");
    EXPECT_EQ(t.f.toast(), "2 captions written");
}

}  // namespace
}  // namespace vantor_app::editor
