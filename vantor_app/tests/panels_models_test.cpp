// The left panel's, media panel's, effects browser's, speech panel's and title elements'
// models over tables of cases, without a window; names, seconds and times against Python.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/case_mapping.hpp"
#include "document/edit/transitions.hpp"
#include "document/history/history.hpp"
#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/ai/tool_time.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/views/panels/effects_browser_model.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"
#include "vantor_app/editor/views/panels/media_panel_model.hpp"
#include "vantor_app/editor/views/panels/speech_panel_model.hpp"
#include "vantor_app/editor/views/panels/title_elements_model.hpp"

namespace vantor_app::editor::panels {
namespace {

namespace doc = document;
using ai::testing::ProjectBuilder;
using testing::python_line;

// The chosen tab is kept as a byte, which settle_left_tab first fits to the mode;
// left_tab_position then finds its place among the entries offered in that mode.
TEST(LeftPanelModel, TabsAndTheSimpleModeReset) {
    EXPECT_EQ(left_tab_entries(false).size(), 3u);
    EXPECT_EQ(left_tab_entries(true).size(), 5u);
    EXPECT_EQ(left_tab_entries(true)[4].help, ui::AppText::panel_history_tip);
    struct Row {
        std::uint8_t byte;
        bool advanced;
        std::uint8_t settled;
        std::size_t position;
    };
    // In simple mode the bytes 3 and 4, which belong to advanced tabs, and the unknown 200 settle
    // to 0. In advanced mode bytes are left as they are, even the unknown 9, and it is the
    // position lookup that falls back to the first entry.
    const Row rows[] = {{0, false, 0, 0},   {2, false, 2, 2}, {3, false, 0, 0}, {4, false, 0, 0},
                        {200, false, 0, 0}, {3, true, 3, 3},  {4, true, 4, 4},  {9, true, 9, 0}};
    for (const Row& row : rows) {
        const std::uint8_t settled = settle_left_tab(row.byte, row.advanced);
        EXPECT_EQ(settled, row.settled) << int(row.byte);
        EXPECT_EQ(left_tab_position(left_tab_entries(row.advanced), settled), row.position)
            << int(row.byte);
    }
    // Once reset the byte stays Media when the advanced mode returns.
    EXPECT_EQ(settle_left_tab(settle_left_tab(4, false), true), left_tab_media);
}

// The preference byte is matched against five transition types. Any other byte marks nothing, so a
// bad stored value leaves the list without a default instead of picking one at random.
TEST(LeftPanelModel, OnlyFiveKindsCanBeTheDefault) {
    using T = doc::TransitionType;
    struct Row {
        std::uint8_t preference;
        std::vector<T> marked;
    };
    const std::vector<Row> rows{{0, {T::CrossDissolve}},
                                {1, {T::DipToBlack}},
                                {2, {T::DipToWhite}},
                                {3, {T::Wipe}},
                                {4, {T::Push}},
                                {5, {}},
                                {12, {}},
                                {255, {}}};
    for (const Row& row : rows) {
        std::vector<T> marked;
        // Going through the whole catalogue also catches a second type being marked by the same
        // byte, which a check of the expected type alone would miss.
        for (const auto& entry : doc::edit::transition_catalogue())
            if (is_default_transition(entry.type, row.preference)) marked.push_back(entry.type);
        EXPECT_EQ(marked, row.marked) << int(row.preference);
    }
}

// The history starts with one step of its own, so four pushes make five. Index and label agree
// from 1 on: the step at index 4 is "Step 4".
doc::history::History five_steps() {
    doc::history::History history(testing::small_project(), true);
    for (int i = 1; i < 5; ++i)
        history.push_step("Step " + std::to_string(i),
                          testing::small_project("P" + std::to_string(i)), {}, {});
    return history;
}

TEST(LeftPanelModel, HistoryRowsHighlightTheCurrentStepAndMuteTheRedoTail) {
    doc::history::History one(testing::small_project(), true);
    ASSERT_EQ(history_rows(one).size(), 1u);
    EXPECT_TRUE(history_rows(one)[0].highlighted);
    EXPECT_FALSE(history_rows(one)[0].muted);

    // Two undos from index 4 leave index 2 current. Rows 3 and 4 can still be redone, so they stay
    // in the list with their labels and are only muted.
    doc::history::History history = five_steps();
    (void)history.undo();
    (void)history.undo();
    const std::vector<HistoryRow> rows = history_rows(history);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].highlighted, i == 2) << i;
        EXPECT_EQ(rows[i].muted, i > 2) << i;
    }
    EXPECT_EQ(rows[4].label, "Step 4");
}

// Makes an item with just the fields the panel models read here; the duration is a fraction in
// seconds, ten unless given.
doc::MediaItem media(std::uint64_t id, std::string name, doc::MediaKind kind,
                     base::Time duration = {10, 1}) {
    doc::MediaItem item;
    item.id = id;
    item.name = std::move(name);
    item.kind = kind;
    item.duration = duration;
    return item;
}

// Replaces the project's whole media list with the given items. They are moved into shared
// storage, so the caller's vector is taken by value.
doc::Project with_media(std::vector<doc::MediaItem> items) {
    doc::Project project = testing::small_project();
    std::vector<doc::Shared<doc::MediaItem>> shared;
    for (doc::MediaItem& item : items) shared.push_back(doc::share(std::move(item)));
    project.timeline.media = doc::share_list<doc::MediaItem>(std::move(shared));
    return project;
}

// Reduces the result to ids and keeps the order, so the comparisons also check the order in which
// media are shown.
std::vector<std::uint64_t> ids(const std::vector<const doc::MediaItem*>& items) {
    std::vector<std::uint64_t> out;
    for (const doc::MediaItem* item : items) out.push_back(item->id);
    return out;
}

TEST(MediaPanelModel, TheKindFilterIsOfferedAndSelectsItsSegment) {
    using K = doc::MediaKind;
    const doc::Project videos =
        with_media({media(1, "a.mov", K::Video), media(2, "b.mov", K::Video)});
    EXPECT_EQ(kinds_present(videos), 1u);
    // With one kind of media and no filter chosen there is nothing to choose between, so the
    // filter is not offered.
    EXPECT_FALSE(kind_filter_shown(media_kinds_all, kinds_present(videos)));
    const doc::Project mixed =
        with_media({media(1, "a.mov", K::Video), media(3, "s.wav", K::Audio)});
    EXPECT_TRUE(kind_filter_shown(media_kinds_all, kinds_present(mixed)));
    // Sound chosen, then every sound item gone: still offered, Sound selected, "No media yet".
    const doc::Project no_sound = with_media({media(1, "a.mov", K::Video)});
    // A chosen filter keeps the control visible even when a single kind is left. Otherwise the
    // list would stay empty with no way to get back to all media.
    EXPECT_TRUE(kind_filter_shown(1, kinds_present(no_sound)));
    EXPECT_EQ(kind_filter_segment(1), 2u);
    // The three values are the folder, the search text and the kind; no folder means media from
    // everywhere.
    EXPECT_TRUE(shown_media(no_sound, {std::nullopt, "", 1}).empty());
    // An empty list is explained in two ways: without a search there are no media yet, with a
    // search nothing matched.
    EXPECT_EQ(media_empty_text("").title, ui::AppText::media_empty_title);
    EXPECT_EQ(media_empty_text("x").title, ui::AppText::media_search_empty_title);
    // Segment 0 stands for all media, so a kind's segment is its byte plus one: sound is 1 and
    // sits at 2. 255 means all, and the unknown 3 falls back to the same segment.
    const std::pair<std::uint8_t, std::size_t> segments[] = {
        {255, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& [filter, segment] : segments) EXPECT_EQ(kind_filter_segment(filter), segment);
    EXPECT_EQ(ids(shown_media(mixed, {std::nullopt, "", 0})), (std::vector<std::uint64_t>{1}));
}

TEST(MediaPanelModel, SearchLowerCasesAsPythonDoesAndDoesNotTrim) {
    const std::vector<std::string> names{"cat.mov",      "CAT ",       "Ärger.wav", "ΣΟΦΙΑ.png",
                                         "İstanbul.mp4", "Straße.mov", "ǅemal.mov"};
    for (const std::string& name : names) {
        // Python reads the name from its UTF-8 bytes in hex, so no quoting reaches the shell.
        std::string hex;
        for (const unsigned char c : name)
            hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
        // Python writes UTF-8 bytes straight to its output buffer, so the result does not depend
        // on the encoding its console would use.
        const std::string lowered =
            python_line("import sys; sys.stdout.buffer.write(bytes.fromhex('" + hex +
                        "').decode().lower().encode())");
        EXPECT_EQ(base::to_lower(name), lowered) << name;
    }
    std::vector<doc::MediaItem> items;
    for (std::size_t i = 0; i < names.size(); ++i)
        items.push_back(media(i + 1, names[i], doc::MediaKind::Video));
    const doc::Project project = with_media(items);
    struct Row {
        std::string query;
        std::vector<std::uint64_t> found;
    };
    // "cat " with its space finds only item 2, as the query is not trimmed. "strasse" finds
    // nothing, because lower-casing leaves the sharp s alone; full case folding would have turned
    // it into ss. An empty query finds every item.
    const std::vector<Row> rows{{"CAT", {1, 2}}, {"cat ", {2}},     {"ärger", {3}},
                                {"σοφια", {4}},  {"İSTANBUL", {5}}, {"strasse", {}},
                                {"straße", {6}}, {"ǆ", {7}},        {"", {1, 2, 3, 4, 5, 6, 7}}};
    // The query is put in lower case here, before the call, and the model then matches it against
    // the lower-cased names.
    for (const Row& row : rows)
        EXPECT_EQ(ids(shown_media(project, {std::nullopt, base::to_lower(row.query), 255})),
                  row.found)
            << row.query;
}

TEST(MediaPanelModel, FoldersFilterAndAGoneFolderShowsNothing) {
    doc::Project project = with_media(
        {media(1, "a.mov", doc::MediaKind::Video), media(2, "b.mov", doc::MediaKind::Video)});
    // Folder 40 holds item 2 only. Folder 41 does not exist and must give an empty list; falling
    // back to all media would show items that are not in the chosen folder.
    project.bins = {{40, "Folder 1", {2}}};
    EXPECT_EQ(ids(shown_media(project, {40, "", 255})), (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(shown_media(project, {41, "", 255}).empty());
    EXPECT_EQ(ids(shown_media(project, {std::nullopt, "", 255})),
              (std::vector<std::uint64_t>{1, 2}));
}

TEST(MediaPanelModel, UsedMediaCoversEverySequenceAndBothKindsOfTrack) {
    ProjectBuilder b;
    // The clip refers to media 100, so that id comes back and not the clip's own id, 7.
    b.add(2, 7, {0, 1}, {1, 1});
    doc::Project project = b.build();
    EXPECT_EQ(used_media(project), (std::set<std::uint64_t>{100}));
    ProjectBuilder audio;
    // Here the clip is on track 5, a sound track, which has to count just as the picture track
    // did.
    audio.add(5, 8, {0, 1}, {1, 1});
    EXPECT_EQ(used_media(audio.build()), (std::set<std::uint64_t>{100}));
    EXPECT_TRUE(used_media(ProjectBuilder().build()).empty());
    EXPECT_EQ(media_card_tip(true), ui::AppText::media_item_used_tip);
    EXPECT_EQ(media_card_tip(false), ui::AppText::media_item_tip);
}

TEST(MediaPanelModel, DurationsAgainstPython) {
    // The values sit at the edges: just below and on a minute and an hour, a negative one, and
    // sizes around the 64-bit limit. 2^62 still fits, while 2^63, 1e30 and infinity do not and are
    // held at 2^63 - 1, since converting them straight to a signed integer is undefined in C++.
    const double values[] = {0,      7,        59.9, 60,
                             3599.5, 3600,     750,  -4,
                             86399,  360000.7, 1e30, std::numeric_limits<double>::infinity(),
                             0x1p63, 0x1p62};
    std::string list;
    for (const double v : values) {
        char buffer[64];
        // Python has no literal for infinity, so it is spelled as a call; the other values are
        // printed with enough digits to read back unchanged.
        std::snprintf(buffer, sizeof buffer, "%.17g,", v);
        list += std::isinf(v) ? std::string("float('inf'),") : std::string(buffer);
    }
    // Seconds are rounded down and never below zero. Under an hour the form is minutes:seconds,
    // from an hour on hours:minutes:seconds: 3599.5 becomes 3599 and gives 59:59, and 360000.7
    // gives 100:00:00.
    const std::string script =
        "import math\n"
        "out = []\n"
        "for v in [" +
        list +
        "]:\n"
        "    s = (2**63 - 1 if v >= 2**63 else math.floor(v)) if v > 0 else 0\n"
        "    out.append(f'{s // 60}:{s % 60:02}' if s < 3600 else f'{s // 3600}:{s // 60 % "
        "60:02}:{s % 60:02}')\n"
        "print(' '.join(out))";
    // The script has line breaks and both kinds of quotes, so it is passed as hex digits and
    // decoded inside Python. That leaves nothing in it for the shell to interpret.
    const std::string expected = python_line("exec(bytes.fromhex('" + [&] {
        std::string hex;
        for (const unsigned char c : script)
            hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
        return hex;
    }() + "').decode())");
    // All the times are joined by spaces into one line, to match the single line that Python
    // prints.
    std::string got;
    for (const double v : values) got += (got.empty() ? "" : " ") + ai::clock_text(v);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(ai::clock_text(std::nan("")), "0:00");
    EXPECT_EQ(ai::clock_text(59.9), "0:59");
    EXPECT_EQ(ai::clock_text(3599.5), "59:59");
    EXPECT_EQ(ai::clock_text(3600), "1:00:00");
    EXPECT_EQ(ai::clock_text(750), "12:30");
    // A still image shows no duration, although the item carries one of ten seconds.
    EXPECT_FALSE(media_duration_text(media(1, "p.png", doc::MediaKind::Image)));
    // 599/10 is 59.9 seconds, which is rounded down to 0:59 and not up to a minute.
    EXPECT_EQ(media_duration_text(media(1, "s.wav", doc::MediaKind::Audio, {599, 10})), "0:59");
}

// Flattens the groups in the order shown, so a comparison covers the order of the groups and of
// the rows inside them.
std::vector<std::string> browser_ids(const std::vector<BrowserGroup>& groups) {
    std::vector<std::string> out;
    for (const BrowserGroup& group : groups)
        for (const doc::EffectDef* row : group.rows) out.emplace_back(row->id);
    return out;
}

TEST(EffectsBrowserModel, SimpleModeSearchAndThePeopleModel) {
    const std::vector<std::string> simple{
        "blur.gaussian", "blur.area",  "blur.zoom",    "denoise",   "black_white",
        "photo_filter",  "lens_flare", "green_screen", "remove_bg", "vignette"};
    EXPECT_EQ(browser_ids(effects_browser_filter(false, "", true)), simple);
    std::vector<std::string> without = simple;
    // Without the people model remove_bg is the one effect that drops out, and the rest keep their
    // order. The same single effect accounts for 39 against 38 in advanced mode.
    std::erase(without, "remove_bg");
    EXPECT_EQ(browser_ids(effects_browser_filter(false, "", false)), without);
    std::vector<doc::EffectCategory> categories;
    for (const BrowserGroup& g : effects_browser_filter(false, "", true))
        categories.push_back(g.category);
    using C = doc::EffectCategory;
    EXPECT_EQ(categories, (std::vector<C>{C::BlurAndSharpen, C::Colour, C::LightAndShadow,
                                          C::CutOut, C::Frame}));
    EXPECT_EQ(browser_ids(effects_browser_filter(true, "", true)).size(), 39u);
    EXPECT_EQ(browser_ids(effects_browser_filter(true, "", false)).size(), 38u);

    struct Row {
        std::string search;
        std::vector<std::string> found;
    };
    // Spaces in the query count: "blur " finds two effects where "blur" finds four. The match is
    // not made on the ids, since "blur" does not find blur.area, nor is green_screen found by its
    // id when the query is "key".
    const std::vector<Row> rows{
        {"key", {"green_screen", "luma_key"}},
        {"blur", {"blur.gaussian", "blur.motion", "blur.spin", "blur.zoom"}},
        {" blur", {"blur.gaussian", "blur.motion", "blur.spin", "blur.zoom"}},
        {"blur ", {"blur.spin", "blur.zoom"}},
        {"background", {"remove_bg"}},
        {"zzz", {}}};
    for (const Row& row : rows)
        for (const bool advanced : {false, true}) {
            std::vector<std::string> found =
                browser_ids(effects_browser_filter(advanced, row.search, true));
            // Both sides are sorted because for a search only the set of effects is compared, not
            // the order of the groups.
            std::ranges::sort(found);
            std::vector<std::string> expected = row.found;
            std::ranges::sort(expected);
            EXPECT_EQ(found, expected) << '"' << row.search << '"';
        }
    // Searching does not bring remove_bg back when the people model is missing.
    EXPECT_TRUE(browser_ids(effects_browser_filter(true, "background", false)).empty());
}

TEST(SpeechPanelModel, LanguageQualityAndTheActionArea) {
    // Preferences up to 12 are their own entry in the list; 13 and 255 lie outside it and fall
    // back to entry 0.
    const std::pair<std::uint8_t, std::size_t> languages[] = {
        {0, 0}, {1, 1}, {12, 12}, {13, 0}, {255, 0}};
    for (const auto& [pref, entry] : languages)
        EXPECT_EQ(speech_language_entry(pref), entry) << int(pref);
    // For quality the stored value and the place in the list can differ: 3 is at place 2, while 1
    // is at place 1.
    EXPECT_EQ(speech_quality_entry(3), 2u);
    EXPECT_EQ(speech_quality_entry(1), 1u);

    // The two jobs differ in the number 7 or 8, which speech_action compares with the 7 passed to
    // it, and in their progress.
    const TranscriptionJob mine{1, "speech-base", 0, 1, 7, 0.424f};
    const TranscriptionJob other{1, "speech-base", 0, 1, 8, 0.5f};
    struct Row {
        std::optional<TranscriptionJob> job;
        std::optional<float> download;
        SpeechActionKind kind;
        int percent;
    };
    // A job for the asked number wins over a download, so 0.9 is ignored and 0.424 shows as 42
    // percent. A job for another number is not shown. A download at 0.0 still counts as running,
    // as what matters is that a value is present. Percentages are rounded to the nearest: 0.335
    // gives 34.
    const std::vector<Row> rows{{std::nullopt, std::nullopt, SpeechActionKind::Transcribe, 0},
                                {std::nullopt, 0.335f, SpeechActionKind::Downloading, 34},
                                {mine, 0.9f, SpeechActionKind::Listening, 42},
                                {other, std::nullopt, SpeechActionKind::Transcribe, 0},
                                {other, 0.0f, SpeechActionKind::Downloading, 0}};
    for (const Row& row : rows) {
        const SpeechAction action = speech_action(row.job, 7, row.download);
        EXPECT_EQ(action.kind, row.kind);
        EXPECT_EQ(action.percent, row.percent);
    }
}

TEST(SpeechPanelModel, WordRowsTheCurrentWordAndTheSelection) {
    // Rows hold twelve words, and the last one takes what is left: 30 words make three rows, the
    // third covering 24 up to but not including 30.
    EXPECT_EQ(word_rows(30), 3u);
    EXPECT_EQ(word_row_range(2, 30), (std::pair<std::size_t, std::size_t>{24, 30}));
    EXPECT_EQ(word_row_range(0, 30), (std::pair<std::size_t, std::size_t>{0, 12}));
    EXPECT_EQ(word_rows(160), 14u);
    // Thirteen full rows hold 156 words, so the last row of 160 has only four. Its end must stop
    // at the word count and not run on to 168.
    EXPECT_EQ(word_row_range(13, 160), (std::pair<std::size_t, std::size_t>{156, 160}));
    EXPECT_LT(159u, word_list_from);

    // There is a gap between the first two words and none between the last two, so both kinds of
    // boundary are covered.
    const std::vector<doc::SpeechWord> words{{"a", 1.0, 1.5}, {"b", 2.0, 2.5}, {"c", 2.5, 3.0}};
    struct Row {
        double at;
        std::optional<std::size_t> word;
    };
    // A word includes its start and excludes its end. At 2.5, where the second word ends and the
    // third begins, only the third is current; at 1.5 and in the gap after it there is none.
    const Row rows[] = {{0.5, std::nullopt}, {1.0, 0}, {1.49, 0},           {1.5, std::nullopt},
                        {1.7, std::nullopt}, {2.5, 2}, {3.0, std::nullopt}, {99, std::nullopt}};
    for (const Row& row : rows) EXPECT_EQ(current_word(words, row.at), row.word) << row.at;
    EXPECT_EQ(current_word({}, 1.0), std::nullopt);

    using Sel = std::optional<std::pair<std::size_t, std::size_t>>;
    // The second index of a selection is the last selected word, so with three words 2 is the
    // highest allowed. A selection that reaches past the words is dropped as a whole and not
    // shortened.
    EXPECT_EQ(counting_selection(Sel{{0, 2}}, 3), (Sel{{0, 2}}));
    EXPECT_EQ(counting_selection(Sel{{0, 3}}, 3), std::nullopt);
    EXPECT_EQ(counting_selection(std::nullopt, 3), std::nullopt);
}

TEST(SpeechPanelModel, CaptionsAtThePlayheadAndTheirTimes) {
    const doc::Caption caption{{1, 1}, {3, 1}, "Hi", std::nullopt};
    // The caption covers its start but not its end, checked one microsecond to either side. Two
    // captions that touch are therefore never both at the playhead.
    const std::pair<base::Time, bool> rows[] = {
        {{1, 1}, true}, {{2999999, 1000000}, true}, {{3, 1}, false}, {{999999, 1000000}, false}};
    for (const auto& [at, inside] : rows) EXPECT_EQ(caption_at_playhead(caption, at), inside);
    // 61/2 seconds is 30.5, and half a second at 30 frames is frame 15. 3601 seconds carries over
    // into the hours.
    EXPECT_EQ(caption_time_text({{61, 2}, {3601, 1}, "", std::nullopt}, {30, 1}),
              "00:00:30:15  01:00:01:00");
    // 29.97 is not numbered by drop frames here.
    EXPECT_EQ(caption_time_text({{60, 1}, {60, 1}, "", std::nullopt}, {30000, 1001}),
              "00:00:59:28  00:00:59:28");
}

TEST(SpeechPanelModel, CutWordsLabelFollowsEachLanguagesPluralRule) {
    const ui::UiLanguage languages[] = {ui::UiLanguage::en, ui::UiLanguage::de, ui::UiLanguage::fr,
                                        ui::UiLanguage::es, ui::UiLanguage::hu, ui::UiLanguage::sk,
                                        ui::UiLanguage::ro};
    const auto& forms = ui::app_texts.data().plurals[std::size_t(ui::AppPlurals::cut_out_words)];
    for (const ui::UiLanguage language : languages)
        for (const std::uint32_t n : {0u, 1u, 2u, 5u, 21u}) {
            std::string expected(forms.forms[std::size_t(language)][ui::plural_form(language, n)]);
            // Every form has to contain "{n}". If one did not, find would return npos and replace
            // would throw, so a translation that lost the placeholder fails here.
            expected.replace(expected.find("{n}"), 3, std::to_string(n));
            EXPECT_EQ(ui::app_texts.plural(ui::AppPlurals::cut_out_words, n, language), expected);
        }
    // The loop takes its expected text from the same table the function reads; this line ties the
    // English singular to fixed words.
    EXPECT_EQ(ui::app_texts.plural(ui::AppPlurals::cut_out_words, 1, ui::UiLanguage::en),
              "Cut out 1 word");
}

TEST(TitleElementsModel, SwatchesMotionsAndWordTimes) {
    // A colour that matches no swatch marks none, instead of the nearest one.
    EXPECT_EQ(marked_swatch({0.5f, 0.5f, 0.5f, 1}), std::nullopt);
    // Opacity is left out of the comparison: white at 0.2 still marks the white swatch.
    EXPECT_EQ(marked_swatch({1, 1, 1, 0.2f}), 0u);
    EXPECT_EQ(marked_swatch({0.55f, 0.36f, 0.96f, 1}), 6u);
    EXPECT_EQ(motion_segment(title_motions(), doc::TitleMotion::Zoom), 4u);
    EXPECT_EQ(title_motions()[motion_segment(title_motions(), doc::TitleMotion::Zoom)].label,
              ui::AppText::animation_zoom);
    // An empty list also gives 0, so the result can be used as an index only when the list has
    // entries.
    EXPECT_EQ(motion_segment({}, doc::TitleMotion::Zoom), 0u);

    // Seconds become a fraction rounded to a whole microsecond and reduced. 1e-7 is less than half
    // a microsecond and ends up as 0/1.
    for (const double s : {1.2345678, 2.5, 0.0, 1e-7, 86399.25}) {
        const base::Time t = word_seek_time(s);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", s);
        // Python rounds in decimal with halves going up, and Fraction then reduces: 1.2345678
        // becomes 1234568/1000000, and dividing both by 8 gives 154321/125000.
        const std::string expected = python_line(
            "from fractions import Fraction; from decimal import Decimal, ROUND_HALF_UP; "
            "f = Fraction(int((Decimal(" +
            std::string(buffer) +
            ") * 1000000).quantize(1, ROUND_HALF_UP)), 1000000); print(f.numerator, "
            "f.denominator)");
        EXPECT_EQ(std::to_string(t.num) + " " + std::to_string(t.den), expected) << s;
    }
    EXPECT_EQ(word_seek_time(1.2345678), (base::Time{154321, 125000}));
    EXPECT_EQ(word_seek_time(2.5), (base::Time{5, 2}));
}

TEST(TitleElementsModel, TheTextAreaLoadsTheStoredTextWhenItChangedElsewhere) {
    struct Row {
        std::string stored, last;
        bool composing;
        std::optional<std::string> load;
    };
    // The stored text is loaded only when it differs from the last text known to the area and no
    // input method is composing, since replacing the text then would break off the composition. In
    // the last row an empty string is a real text to load, which is not the same as no value.
    const std::vector<Row> rows{{"Hello", "Hello", false, std::nullopt},
                                {"Hello", "Hello!", false, "Hello"},
                                {"Hello", "Hello!", true, std::nullopt},
                                {"", "x", false, ""}};
    for (const Row& row : rows)
        EXPECT_EQ(title_text_to_load(row.stored, row.last, row.composing), row.load) << row.stored;
}

}  // namespace
}  // namespace vantor_app::editor::panels
