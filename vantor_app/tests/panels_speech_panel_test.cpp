// The speech and captions panel in a window: the action area by job and download, the language
// button and accuracy, the word list's two layouts and its selection, the caption rows, their
// highlight and their inline editor.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "document/transcript.hpp"
#include "editor_commands_fixture.hpp"
#include "editor_key_probe.hpp"
#include "ml/models/catalogue.hpp"
#include "panel_dump.hpp"
#include "panel_probe.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/commands/captions.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/views/panels/caption_elements.hpp"
#include "vantor_app/editor/views/panels/speech_panel.hpp"

namespace vantor_app::editor::panels {
namespace {

namespace doc = document;
using testing::CommandWindow;
using testing::dump_has_background;
using testing::dump_node;
using testing::dump_text;
using testing::PanelProbe;
using testing::ProjectBuilder;
using testing::Time;

// Pairs an editor with a probe that draws only the speech panel. Tests change the editor through f
// and read the result from the probe's dump.
struct SpeechWindow {
    explicit SpeechWindow(const ProjectBuilder& b = ProjectBuilder()) : f(b) {}
    // Declared before the probe on purpose: members are initialised in this order, and the probe's
    // initialiser uses f.w.
    CommandWindow f;
    PanelProbe probe{f.w, [](EditorCx& cx) { return render_speech_panel(cx); }};

    // Settles first, so the dump shows the state after the latest change. Call it again after each
    // edit instead of keeping a node from an earlier dump.
    const base::JsonValue& dump() {
        probe.window->settle();
        return probe.window->dump();
    }
    bool has(std::string_view id) { return dump_node(dump(), id) != nullptr; }
    std::string text(std::string_view id) { return dump_text(dump(), id); }
    // Notifies the editor after the body, which makes the panel draw again. An empty body is
    // therefore useful in itself: it redraws after a change made outside the editor, such as a
    // moved playhead or a new download state.
    void edit(const std::function<void(EditorCx&)>& body) {
        f.run([&](EditorCx& cx) {
            body(cx);
            cx.notify();
        });
    }
};

// Word i reads "w" and its number and starts at second i, so a test can tell from the playhead
// which word was clicked: word 5 gives 5 s.
ProjectBuilder with_words(std::size_t count) {
    ProjectBuilder b;
    doc::Transcript transcript;
    for (std::size_t i = 0; i < count; ++i)
        transcript.words.push_back({double(i), double(i) + 0.5, "w" + std::to_string(i)});
    doc::write_transcript(transcript, b.sequence());
    return b;
}

// The cues A (5 to 7 s) and B (10 to 12 s).
ProjectBuilder two_cues() {
    ProjectBuilder b;
    b.sequence().captions = doc::captions_to_shared_list(
        {{Time{5}, Time{7}, "A", std::nullopt}, {Time{10}, Time{12}, "B", std::nullopt}});
    return b;
}

// The area shows one thing at a time. A job of this tab comes first, then a running download of
// the model the accuracy setting needs, and otherwise the button that starts transcribing.
TEST(SpeechPanel, TheActionAreaFollowsThisTabsJobThenTheSelectedModelsDownload) {
    SpeechWindow s;
    EXPECT_TRUE(s.has("speech-transcribe"));
    const DocumentId here = s.f.tab().document_id;
    // The job belongs to a document id other than this tab's, so the panel has to go on as if no
    // job were running.
    s.edit([&](EditorCx& cx) { cx.editor.transcription = TranscriptionJob{1, "speech-base", 0, 0, here + 7, 0.4f}; });
    EXPECT_TRUE(s.has("speech-transcribe")) << "another tab's job";
    EXPECT_FALSE(s.has("speech-cancel"));

    auto& models = shell::ml::models_global(s.f.w.app());
    // Downloads are kept under the model's id. The fraction 0.505 is shown as 51%, so the
    // percentage is rounded and not cut off.
    models.downloads["speech-base"] = {shell::ml::DownloadState::Kind::Running, 0.505f, {}};
    // The download state lives outside the editor, so writing it draws nothing by itself.
    s.edit([](EditorCx&) {});
    EXPECT_TRUE(s.has("speech-download-cancel"));
    EXPECT_NE(s.text("speech").find("Getting the speech model 51%"), std::string::npos);

    // The job and the download now both apply to this tab. The job wins, and the download's cancel
    // button gives way to the job's.
    s.edit([&](EditorCx& cx) { cx.editor.transcription->document = here; });
    EXPECT_TRUE(s.has("speech-cancel"));
    EXPECT_FALSE(s.has("speech-download-cancel"));
    EXPECT_NE(s.text("speech").find("Listening 40%"), std::string::npos);

    // The download of another accuracy's model does not show.
    s.edit([](EditorCx& cx) { cx.editor.transcription.reset(); });
    // The job was cleared first, as it would otherwise hide the answer. The running download of
    // speech-base is still in the table; only the chosen accuracy changes.
    shell::change_app_preferences(s.f.w.app(),
                                  [](shell::Preferences& p) { p.speech_quality = 2; });
    EXPECT_TRUE(s.has("speech-transcribe"));
}

// The label has to match what a run would use. 12 still names a language, while 13 and 255 are
// past the list and read the same as 0.
TEST(SpeechPanel, TheLanguageButtonNamesWhatRuns) {
    const struct {
        std::uint8_t preference;
        const char* label;
    } cases[] = {{0, "Find out by itself"}, {1, "English"}, {12, "Português"},
                 {13, "Find out by itself"}, {255, "Find out by itself"}};
    SpeechWindow s;
    for (const auto& c : cases) {
        // No call to edit follows: the change of preference alone has to bring the button up to
        // date.
        shell::change_app_preferences(
            s.f.w.app(), [&](shell::Preferences& p) { p.speech_language = c.preference; });
        // The cast prints the preference as a number; a std::uint8_t would be written as a
        // character.
        EXPECT_EQ(s.text("speech-language-button"), c.label) << int(c.preference);
    }
}

TEST(SpeechPanel, AccuracyAboveTwoIsBestAndItsTipGivesTheDownloadHere) {
    SpeechWindow s;
    // A stored 3 is past the last choice and has to select the segment with index 2, not leave the
    // control without a selection.
    shell::change_app_preferences(s.f.w.app(), [](shell::Preferences& p) { p.speech_quality = 3; });
    const base::JsonObject* best = dump_node(s.dump(), "speech-accuracy/2");
    ASSERT_TRUE(best);
    EXPECT_EQ(platform::ui::dump_accessible_flag(best, "selected"), true);
    EXPECT_EQ(dump_text(*best), "Best");

    // This computer's files and the needed model's; another platform's file does not count.
    const auto file = [](std::uint64_t size, std::optional<std::string> platform) {
        ml::models::ModelFile f;
        f.name = "f";
        f.size = size;
        f.platform = std::move(platform);
        return f;
    };
    // The size in the tip adds up the model and what it needs: 1 GB plus 0.5 GB for the runtime
    // makes 1.5 GB. Counting the file marked for a platform as well would make it 2 GB.
    std::vector<ml::models::Model> catalogue(2);
    catalogue[0].id = "speech-best";
    catalogue[0].needs = "runtime";
    catalogue[0].file = {file(1'000'000'000, std::nullopt), file(500'000'000, "macos-arm64")};
    catalogue[1].id = "runtime";
    catalogue[1].file = {file(500'000'000, std::nullopt)};
    const auto segment = speech_accuracy_option_label(2, "Best", catalogue);
    ASSERT_TRUE(segment.tooltip);
    EXPECT_EQ(segment.tooltip->title, "Best speech model");
    EXPECT_EQ(segment.tooltip->description,
              "The most accurate in every language. Takes longer. 1.5 GB");
    // A model the catalogue lacks: the blank and no size.
    EXPECT_EQ(speech_accuracy_tip_text(0, catalogue),
              "Writes down what is said, quickly. Best for clear English. ");
}

// The two counts lie on either side of the switch between the layouts: 159 words are all built,
// while 160 go into a list that builds rows as they come into view.
TEST(SpeechPanel, WordsFlowBelow160AndAVirtualListOf12PerRowFrom160) {
    {
        // The inner block closes this window before the one with 160 words opens.
        SpeechWindow s(with_words(159));
        EXPECT_EQ(testing::dump_count_numbered(s.dump(), "word"), 159u);
    }
    SpeechWindow s(with_words(160));
    EXPECT_LT(testing::dump_count_numbered(s.dump(), "word"), 160u) << "only the visible rows";
    ASSERT_TRUE(s.f.editor().transcript_view);
    // The list counts rows, not words: 160 words at 12 a row fill 13 rows, and the last 4 words
    // need a fourteenth.
    EXPECT_EQ(s.f.editor().transcript_view->list_state->count(), 14u);
    // The list is the second "words", inside the section.
    const base::JsonObject* section = dump_node(s.dump(), "words");
    ASSERT_TRUE(section);
    // The section and the list share the id "words", so the path of both is needed to reach the
    // inner one.
    const auto list = testing::dump_bounds(base::JsonValue(*section), "words/words");
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[3], 240);
}

// The selection is a pair of word indices with both ends included, smaller one first. It is kept
// apart from the transcript, so it can outlive the words it names.
TEST(SpeechPanel, WordClicksSelectAndAStaleSelectionCountsAsNone) {
    SpeechWindow s(with_words(30));
    // A plain click moves the playhead to the word's start and also sets the end from which a
    // later shift click extends.
    s.probe.click("word-5");
    EXPECT_EQ(s.f.tab().playhead, Time{5});
    // The shift click goes backwards, from 5 to 2. The pair is still stored in order, as 2 and 5,
    // which makes 5 - 2 + 1 = 4 words to cut.
    s.probe.window->simulate_click(*s.probe.global_id("word-2"), {.shift = true});
    s.probe.window->settle();
    EXPECT_EQ(s.f.editor().transcript_word_selection, (std::pair<std::size_t, std::size_t>(2, 5)));
    EXPECT_EQ(s.text("words-cut"), "Cut out 4 words");
    EXPECT_TRUE(dump_has_background(*dump_node(s.dump(), "word-3")));
    // A screen reader finds each word as a button named by the word, selected with it.
    for (const auto& [id, label, selected] :
         {std::tuple{"word-3", "w3", true}, std::tuple{"word-6", "w6", false}}) {
        SCOPED_TRACE(id);
        const base::JsonObject* node = dump_node(s.dump(), id);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "role"), "button");
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "label"), label);
        // A word whose node carries no selected flag counts as not selected.
        EXPECT_EQ(platform::ui::dump_accessible_flag(node, "selected").value_or(false), selected);
    }
    s.probe.click("word-9");
    // A click without shift drops the old range and selects the one word, with both ends at 9.
    EXPECT_EQ(s.f.editor().transcript_word_selection, (std::pair<std::size_t, std::size_t>(9, 9)));

    // The transcript shrank under the selection.
    s.edit([](EditorCx& cx) { cx.editor.transcript_word_selection = std::pair(25, 40); });
    EXPECT_EQ(s.text("words-cut"), "Cut out 0 words");
    EXPECT_FALSE(dump_has_background(*dump_node(s.dump(), "word-26")));
    // With nothing valid selected, a press on the button must not change the history either.
    const std::size_t steps = s.f.steps();
    s.probe.click("words-cut");
    EXPECT_EQ(s.f.steps(), steps);
}

// Under the pointer a selected word keeps the selection's colour (its picture is the one with
// the pointer away) and a word outside the selection takes the hover colour.
TEST(SpeechPanel, ASelectedWordUnderThePointerKeepsTheSelectionsColour) {
    namespace pui = platform::ui;
    SpeechWindow s(with_words(30));
    s.edit([](EditorCx& cx) { cx.editor.transcript_word_selection = std::pair(5, 6); });
    pui::TestWindow& window = *s.probe.window;
    // Moves the pointer to the middle of the word, or for an empty name to a point away from the
    // words, and returns the picture drawn then. It settles before rendering so that the hover
    // state is already in the picture.
    const auto picture_with_the_pointer_at = [&](std::string_view word) {
        const std::optional<pui::Point> at =
            word.empty() ? pui::Point{310, 890} : window.center_of(*s.probe.global_id(word));
        EXPECT_TRUE(at) << word;
        // The lambda returns a picture, so it cannot use ASSERT. A word that is not found is
        // reported above and the run goes on with a default point.
        window.simulate_mouse_move(at.value_or(pui::Point{}));
        window.settle();
        return window.render(1);
    };
    const pui::Pixmap away = picture_with_the_pointer_at("");
    const pui::Pixmap on_selected = picture_with_the_pointer_at("word-5");
    const pui::Pixmap on_other = picture_with_the_pointer_at("word-8");
    // Not one pixel may differ: a selected word under the pointer looks just as it does with the
    // pointer away.
    EXPECT_EQ(pui::compare(on_selected, away, 0).differing, 0u);
    // The counterpart shows that the pointer does reach the words; without it, the check above
    // would also pass if hovering never worked.
    EXPECT_GT(pui::compare(on_other, away, 0).differing, 0u);
    // Moving away takes the hover colour off again.
    const pui::Pixmap back = picture_with_the_pointer_at("");
    EXPECT_EQ(pui::compare(back, away, 0).differing, 0u);
}

// A screen reader finds the caption switches by the labels beside them and the accuracy
// choice by its heading.
TEST(SpeechPanel, TheCaptionSwitchesAndTheAccuracyChoiceAreNamed) {
    SpeechWindow s(two_cues());
    const struct {
        const char* id;
        const char* role;
        const char* label;
    } cases[] = {
        {"caption-box", "switch", "Box behind the text"},
        {"captions-visible", "switch", "Show captions in the picture"},
        {"speech-accuracy", "radio group", "Accuracy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The role and the label are read from the control's own node, so text that merely stands
        // beside it in the panel does not satisfy the check.
        const base::JsonObject* node = dump_node(s.dump(), c.id);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "role"), c.role);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "label"), c.label);
    }
}

TEST(SpeechPanel, ACaptionIsHighlightedFromItsStartUntilItsEnd) {
    SpeechWindow s(two_cues());
    // Found at position 0, so the row's text begins with the start and end times; the next line
    // checks that it ends with the caption itself.
    EXPECT_EQ(s.text("caption-row-0").find("00:00:05:00  00:00:07:00"), 0u);
    EXPECT_TRUE(s.text("caption-row-0").ends_with("A"));
    // The start counts and the end does not. A is lit at 5 s and at 6.99 s but no longer at 7 s,
    // and B is lit at 10 s but not at 12 s. Two cues that touch are thus never lit together.
    const struct {
        Time playhead;
        bool first, second;
    } cases[] = {{Time{5}, true, false},   {Time{7}, false, false}, {Time{699, 100}, true, false},
                 {Time{10}, false, true},  {Time{12}, false, false}};
    for (const auto& c : cases) {
        // Moves the playhead only; the empty edit after it redraws the rows.
        s.f.at(c.playhead);
        s.edit([](EditorCx&) {});
        EXPECT_EQ(dump_has_background(*dump_node(s.dump(), "caption-row-0")), c.first)
            << c.playhead.seconds();
        EXPECT_EQ(dump_has_background(*dump_node(s.dump(), "caption-row-1")), c.second)
            << c.playhead.seconds();
    }
    EXPECT_TRUE(s.has("captions-clear"));
    EXPECT_FALSE(s.has("captions-empty"));
}

TEST(SpeechPanel, NoCaptionsShowTheEmptyStateAndNoClearButton) {
    SpeechWindow s;
    EXPECT_TRUE(s.has("captions-empty"));
    EXPECT_FALSE(s.has("captions-clear"));
    EXPECT_FALSE(s.has("words")) << "no transcript, no Words section";
}

// Double-clicks a cue's text in the panel, then types into the entry it opens.
void open_and_type(SpeechWindow& s, std::size_t row, const std::string& typed) {
    const std::string id = "caption-text-" + std::to_string(row);
    // This click and the next one on the same text together make the double click. The check
    // between them shows that the first alone opens nothing.
    s.probe.click(id);
    EXPECT_FALSE(s.f.editor().caption_entry) << "a single click only seeks";
    s.probe.click(id);
    ASSERT_TRUE(s.f.editor().caption_entry);
    const auto input = s.f.editor().caption_entry->input;
    s.f.w.app().update(input, [&](platform::kit::TextInputState& state, auto& cx) {
        // Selects the cue's old text first, so the typed text replaces it instead of being added
        // to it.
        state.select_all(cx);
        state.edit([&](platform::kit::TextEditModel& m) { return m.type(typed); }, cx);
    });
    s.probe.window->settle();
}

// Return in the entry, whatever its flag.
void press_enter(SpeechWindow& s, bool secondary = false) {
    ASSERT_TRUE(s.f.editor().caption_entry);
    s.f.w.app().update(s.f.editor().caption_entry->input,
                       [&](platform::kit::TextInputState& state, auto& cx) {
                           state.enter(secondary, cx);
                       });
    s.probe.window->settle();
}

// Enter and Space on a cue's text, the keyboard's clicks, seek to the cue but never open its
// entry, however often pressed.
TEST(SpeechPanel, KeyboardClicksOnACueSeekWithoutOpeningItsEntry) {
    // Two quick presses of one key are the keyboard's nearest match to a double click, which is
    // what opens the entry with the mouse.
    for (const char* keys : {"enter enter", "space space"}) {
        // This test uses the editor's own window and not the panel probe, because it needs the key
        // bindings and the real order of focus.
        CommandWindow f(two_cues());
        testing::bind_as_the_bootstrap_does(f.w.app());
        f.command(on_show_captions);
        // Focus starts at the editor's root, so that tab_to has a known place to begin moving
        // towards the cue.
        f.w.window->window().focus(f.editor().root_focus);
        ASSERT_TRUE(testing::tab_to(*f.w.window, "caption-text-1")) << keys;
        ASSERT_TRUE(f.w.window->simulate_keystrokes(keys));
        f.w.window->settle();
        // The second cue starts at 10 s, so the playhead there shows that the presses did reach
        // the cue and were not simply lost.
        EXPECT_EQ(f.tab().playhead, Time{10}) << keys;
        EXPECT_FALSE(f.editor().caption_entry) << keys;
    }
}

// The cues A, B and C in the editor window, the keys bound as the program binds them.
struct KeyedCues {
    // The constructor binds the keys, shows the captions panel and then focuses the root. Tests
    // can go straight to tab_to or press.
    CommandWindow f;
    KeyedCues() : f(three_cues()) {
        testing::bind_as_the_bootstrap_does(f.w.app());
        f.command(on_show_captions);
        f.w.window->window().focus(f.editor().root_focus);
    }
    // Static, because the constructor calls it to initialise f, before there is a finished object
    // to call it on.
    static ProjectBuilder three_cues() {
        ProjectBuilder b;
        b.sequence().captions =
            doc::captions_to_shared_list({{Time{1}, Time{2}, "A", std::nullopt},
                                          {Time{5}, Time{7}, "B", std::nullopt},
                                          {Time{10}, Time{12}, "C", std::nullopt}});
        return b;
    }
    // Fails the test when the window does not accept the keys, then settles, so the cues and the
    // focus can be read straight after.
    void press(std::string_view keys) {
        ASSERT_TRUE(f.w.window->simulate_keystrokes(keys)) << keys;
        f.w.window->settle();
    }
    // Joins the texts in list order. With texts of one letter the result shows both which cues are
    // left and how many: "AC" means two.
    std::string cues() {
        std::string texts;
        for (const auto& cue : *f.sequence().captions) texts += cue->text;
        return texts;
    }
};

// Delete and Backspace on the focused cue delete it, one undo step each, and the focus goes to
// the cue in its place, the one before it at the end, or Add caption once none is left; the key
// is named for a screen reader and on the delete button's tip.
TEST(SpeechPanel, DeleteOrBackspaceOnTheFocusedCueDeletesItAndTheFocusStaysInTheList) {
    KeyedCues k;
    ASSERT_TRUE(testing::tab_to(*k.f.w.window, "caption-text-1"));
    const base::JsonObject* b = dump_node(k.f.w.window->dump(), "caption-text-1");
    ASSERT_TRUE(b);
    EXPECT_EQ(platform::ui::dump_accessible_text(b, "description"), "Delete caption (Delete)");
    // The steps build on each other. Deleting B puts C in row 1, where the focus stays; deleting
    // C, then the last row, moves it back to row 0; deleting A leaves no row, so it goes to the
    // add button.
    struct Step {
        const char* keys;
        const char* left;
        const char* focused;
    } steps[] = {
        {"shift-delete ctrl-backspace", "ABC", "caption-text-1"},  // with a modifier: nothing
        {"delete", "AC", "caption-text-1"},
        {"backspace", "A", "caption-text-0"},
        {"delete", "", "caption-add"},
    };
    std::size_t undo_steps = k.f.steps();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        k.press(step.keys);
        EXPECT_EQ(k.cues(), step.left);
        // A cue is gone only when fewer than three are left, so the presses with a modifier must
        // not add an undo step, while each of the three deletions adds exactly one.
        if (k.cues().size() < 3) ++undo_steps;
        EXPECT_EQ(k.f.steps(), undo_steps);
        EXPECT_TRUE(testing::dump_focused(k.f.w.window->dump(), step.focused));
    }
    // Undo brings back only the cue deleted last, A; B and C stay deleted until further undo
    // steps.
    k.press("ctrl-z");
    EXPECT_EQ(k.cues(), "A") << "one step undoes one cue";
}

// In an open entry, Backspace and Delete edit its text; the cue stays.
TEST(SpeechPanel, BackspaceInACuesEntryEditsItsText) {
    KeyedCues k;
    k.f.run([](EditorCx& cx) { on_caption_text_edit_start(cx, 2, "C", Time{10}, true); });
    k.f.w.window->settle();
    ASSERT_TRUE(k.f.editor().caption_entry);
    // Without the focus in the input the keys below would go to the list, where they delete cues,
    // and the test would check the wrong thing.
    ASSERT_TRUE(k.f.w.window->window().is_focused(
        k.f.w.app().read(k.f.editor().caption_entry->input).focus_handle()));
    // End puts the caret after the C and Backspace removes it. Delete then meets an empty text,
    // and even that press must stay in the entry and not reach the cue.
    k.press("end backspace delete");
    ASSERT_TRUE(k.f.editor().caption_entry);
    EXPECT_EQ(k.f.w.app().read(k.f.editor().caption_entry->input).text(), "");
    EXPECT_EQ(k.cues(), "ABC");
}

// The three ways of leaving the entry have to give the same result: the entry closes, the text is
// stored exactly as typed with its blanks, and one step labelled "Caption" is the current one.
TEST(SpeechPanel, BlurCommitsTheCaptionAsReturnDoesAndKeepsItsBlanks) {
    enum class End { Enter, CtrlEnter, Blur };
    for (const End end : {End::Enter, End::CtrlEnter, End::Blur}) {
        SpeechWindow s(two_cues());
        open_and_type(s, 1, "  Hello there ");
        // The first click of the double click has already moved the playhead to B's start.
        EXPECT_EQ(s.f.tab().playhead, Time{10});
        EXPECT_TRUE(s.has("caption-row-1"));
        EXPECT_FALSE(s.has("caption-text-1")) << "the input stands in its place";
        if (end == End::Blur)
            s.probe.window->window().blur();
        else
            press_enter(s, end == End::CtrlEnter);
        // press_enter settles by itself, but the blur does not, and the entry is closed only once
        // its effects have run.
        s.probe.window->settle();
        EXPECT_FALSE(s.f.editor().caption_entry);
        EXPECT_EQ((*s.f.sequence().captions)[1]->text, "  Hello there ");
        const auto& history = s.f.tab().edits.history;
        EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Caption");
        EXPECT_EQ(s.text("caption-text-1"), "  Hello there ");
    }
}

// 10,000 cues build only the rows in view of their list; a row scrolled to shows its highlight
// and opens its entry as a row of a short list does.
TEST(SpeechPanel, TenThousandCuesBuildOnlyTheRowsInView) {
    ProjectBuilder b;
    std::vector<doc::Caption> cues;
    // Cue i runs from second i to i + 1 without gaps, so each time up to the end falls in exactly
    // one cue and the row's number can be read off the playhead.
    for (std::int64_t i = 0; i < 10000; ++i)
        cues.push_back({Time{i}, Time{i + 1}, "cue " + std::to_string(i), std::nullopt});
    b.sequence().captions = doc::captions_to_shared_list(std::move(cues));
    SpeechWindow s(b);
    ASSERT_TRUE(s.has("caption-row-0"));
    EXPECT_FALSE(s.has("caption-row-9999"));
    // The limits are wide on purpose: how many rows are built depends on the height of the panel
    // and its rows, and only the order of size matters.
    const std::size_t built = testing::dump_count_numbered(s.dump(), "caption-row");
    EXPECT_GT(built, 3u);
    EXPECT_LT(built, 100u);
    EXPECT_TRUE(s.has("captions-clear"));

    // 9999.5 s lies inside the last cue. The cue before it ends at 9999 s and must therefore not
    // be highlighted.
    s.f.at(Time{9999} + Time{1, 2});
    s.edit([](EditorCx& cx) {
        // Moving the playhead does not bring the row into view here; the test scrolls the tab's
        // list itself so that the last row is built.
        cx.editor.active_document()->caption_list->scroll_to_reveal_item(9999);
    });
    ASSERT_TRUE(s.has("caption-row-9999"));
    EXPECT_FALSE(s.has("caption-row-0"));
    EXPECT_TRUE(dump_has_background(*dump_node(s.dump(), "caption-row-9999")));
    EXPECT_FALSE(dump_has_background(*dump_node(s.dump(), "caption-row-9998")));
    // Row 9998 stands right above the revealed row, so it is built and can be clicked.
    open_and_type(s, 9998, "edited");
    press_enter(s);
    EXPECT_EQ((*s.f.sequence().captions)[9998]->text, "edited");
    EXPECT_EQ(s.text("caption-text-9998"), "edited");
}

// The entry opened on B; another edit puts a cue before it, so B moves to row 2.
TEST(SpeechPanel, ACaptionEditFromThePanelLandsOnItsOwnCue) {
    // The entry has to remember which cue it was opened on, not only the row. After the other
    // edit, row 1 holds A, and committing by row would overwrite A with B's new text.
    SpeechWindow s(two_cues());
    open_and_type(s, 1, "edited");
    s.edit([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // Works on a clone, so the project the tab now holds stays as it is until the new one is
        // committed as a step.
        doc::Project p = doc::clone_project(tab.project());
        doc::make_mut(doc::make_mut(p.timeline.sequences)[0]).captions =
            doc::captions_to_shared_list({{Time{1}, Time{2}, "C", std::nullopt},
                                          {Time{5}, Time{7}, "A", std::nullopt},
                                          {Time{10}, Time{12}, "B", std::nullopt}});
        (void)doc::history::commit_history_step(tab.edits, ui::AppText::step_transcribe,
                                                std::move(p), tab.edits.selection, cx.now());
    });
    press_enter(s);
    std::vector<std::string> texts;
    for (const auto& cue : *s.f.sequence().captions) texts.push_back(cue->text);
    // C and A are untouched and the new text is in row 2, where B has moved.
    EXPECT_EQ(texts, (std::vector<std::string>{"C", "A", "edited"}));
}

}  // namespace
}  // namespace vantor_app::editor::panels
