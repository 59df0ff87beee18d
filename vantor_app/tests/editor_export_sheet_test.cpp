// The export sheet in the editor's window: its rows in each interface mode, its length line, the
// controls a sequence offers, the rows this computer cannot encode, and what Cancel, "Add to
// queue" and "Export…" hand the editor, through to a file ffprobe reads.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "base/testing/desktop_locale.hpp"
#include "export_queue_fixture.hpp"
#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "platform/kit/init.hpp"
#include "sheet_fixture.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/commands/export_commands.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/sheets/export_sheet.hpp"

namespace vantor_app::editor::sheets {
namespace {

namespace fs = std::filesystem;
using testing::click;
using testing::dump_node;
using testing::dump_text;
using testing::FilesWindow;
using testing::MovieTab;
using testing::probe;
using testing::sheet_open;

// Range and captions are switched off in what this returns even when the sequence has them, so a
// test sees them on only after its own clicks. Tests that need another starting row overwrite
// choice before they open the sheet.
ExportSheetStart export_start(double seconds, bool has_range = false, bool has_captions = false) {
    return {.duration = base::time_from_seconds(1000, seconds),
            .choice = "youtube_1080p",
            .use_range = false,
            .has_range = has_range,
            .burn_captions = false,
            .has_captions = has_captions};
}

// Opens the sheet directly and not through on_export, so it shows the length and flags given here,
// whatever the open document holds. Parking and settling come last because callers dump the window
// straight afterwards.
void open_export_sheet(testing::EditorWindow& w, const ExportSheetStart& start) {
    w.run([&](EditorCx& cx) { open_sheet(cx, start); });
    w.test.run_until_parked();
    w.window->settle();
}

// Encoders without ProRes, so that pictures and rows do not depend on this computer's FFmpeg.
void install_encoders_without_prores(platform::ui::App& app) {
    // With only H.264 and HEVC listed, master_4k, prores and transparent are the rows that turn
    // grey. Each caller installs this before it opens the sheet.
    media::ExportEncoders encoders;
    encoders.codecs = {media::ExportCodec::H264, media::ExportCodec::Hevc};
    app.set_global(ExportEncodersGlobal{encoders});
}

// Whether the row paints the accent tint (the pointer kept away, so no hover colour shows).
bool chosen(FilesWindow& f, const std::string& id) {
    f.w.window->simulate_mouse_move({2, 2});
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    const base::JsonObject* row = dump_node(dump, id);
    // A row that is not in the dump counts as not chosen, so an EXPECT_FALSE on this function
    // proves something only where the test has shown that the row exists.
    if (!row) return false;
    const base::JsonValue* fill = row->find("style")->as_object()->find("background");
    if (!fill || !fill->as_array()) return false;
    const platform::ui::Hsla tint = ui::theme_colours(f.w.app()).accent_subtle;
    // The comparison has no tolerance: the theme's floats are widened to double and must equal the
    // dumped numbers exactly. A float 0.1 widens to about 0.1000000015, so a dump that rounded its
    // numbers would make every row look unchosen.
    const float want[] = {tint.h, tint.s, tint.l, tint.a};
    for (std::size_t i = 0; i < 4; ++i)
        if (*(*fill->as_array())[i].as_double() != double(want[i])) return false;
    return true;
}

TEST(ExportSheet, TheSimpleModeListsRowsZeroToFiveAndElevenAndTheAdvancedModeAllTwelve) {
    // Written out by hand in the table's order, because the rows found below are collected in that
    // order too.
    const std::vector<std::string> simple{
        "youtube_1080p", "youtube_4k", "instagram_feed", "vertical", "tiktok", "same", "audio"};
    std::vector<std::string> all;
    for (const ai::ExportChoice& choice : ai::kExportChoices) all.emplace_back(choice.id);
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "simple");
        FilesWindow f;
        ui::set_advanced_mode(advanced, f.w.app());
        open_export_sheet(f.w, export_start(10));
        const base::JsonValue dump = f.w.window->dump();
        std::vector<std::string> shown;
        // Walks the table of choices and looks each one up in the dump, so this compares which
        // rows exist; their order on the screen is not checked.
        for (const ai::ExportChoice& choice : ai::kExportChoices)
            if (dump_node(dump, "export-" + std::string(choice.id))) shown.emplace_back(choice.id);
        EXPECT_EQ(shown, advanced ? all : simple);
        // dump_text joins a row's texts with nothing between them, which is why the title
        // "YouTube" runs straight into "1080p".
        EXPECT_EQ(dump_text(dump, "export-youtube_1080p"),
                  "YouTube1080p, H.264, the safest choice for uploads");
        EXPECT_EQ(dump_text(dump, "export-audio"),
                  "Sound onlyAAC in M4A, for a podcast or a "
                  "voice-over");
    }
}

TEST(ExportSheet, TheLengthLineShowsWholeSecondsAndHoursFromAnHourUnderEveryLocale) {
    // Fractions are cut and not rounded, so 59.9 gives 0:59. The hours appear from 3600 on: 3723.5
    // is 1 hour, 2 minutes and 3 seconds. A negative length reads as 0:00, and 360000 / 3600 gives
    // 100 hours, which must not wrap or be cut to two digits.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{59.9, "0:59"},      {3599, "59:59"}, {3600, "1:00:00"},
                 {3723.5, "1:02:03"}, {245, "4:05"},   {7, "0:07"},
                 {0, "0:00"},         {-3, "0:00"},    {360000, "100:00:00"}};
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        for (const auto& c : cases)
            EXPECT_EQ(export_length_text(base::time_from_seconds(1000, c.seconds)), c.text)
                << locale << " " << c.seconds;
    }
    // Checks that the sheet really uses the function tested above. The locale objects live for one
    // pass of the loop each, so none is left by the time this window opens.
    FilesWindow f;
    open_export_sheet(f.w, export_start(3600));
    const std::string texts = dump_text(f.w.window->dump(), "export-sheet");
    EXPECT_TRUE(texts.starts_with("Export the videoThe video is 1:00:00 long.Made for")) << texts;
}

TEST(ExportSheet, ShowsItsTextsInGerman) {
    // The language is set without naming an app, so it would stay German for the tests that
    // follow. Declared first, this object is destroyed last, after the window and the locale have
    // gone.
    struct English {
        ~English() { ui::set_ui_language(ui::UiLanguage::en); }
    } restore;
    ui::set_ui_language(ui::UiLanguage::de);
    const base::test::DesktopLocale desktop("de_DE.UTF-8");
    FilesWindow f;
    open_export_sheet(f.w, export_start(3723.5));
    const std::string texts = dump_text(f.w.window->dump(), "export-sheet");
    EXPECT_TRUE(texts.starts_with("Video exportierenDas Video ist 1:02:03 lang.Gemacht für"))
        << texts;
}

// "Which part" and the captions switch show only for a sequence with a range and with
// captions; what they are set to reaches the queued export.
TEST(ExportSheet, TheRangeAndCaptionControlsShowOnlyWhenTheSequenceHasThem) {
    const struct {
        bool has_range, has_captions;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // The trace prints the two flags as digits: "10" is a sequence with a range and no
        // captions.
        SCOPED_TRACE(std::to_string(c.has_range) + std::to_string(c.has_captions));
        FilesWindow f;
        open_export_sheet(f.w, export_start(10, c.has_range, c.has_captions));
        const base::JsonValue dump = f.w.window->dump();
        EXPECT_EQ(dump_node(dump, "export-range") != nullptr, c.has_range);
        // The label is looked for apart from its control, so a heading left standing without the
        // control fails too.
        EXPECT_EQ(dump_text(dump, "export-sheet").find("Which part") != std::string::npos,
                  c.has_range);
        EXPECT_EQ(dump_node(dump, "export-captions") != nullptr, c.has_captions);
    }
}

TEST(ExportSheet, TheChosenPartAndTheCaptionsSwitchReachTheQueuedExport) {
    // Each case lists its clicks in order and what the queued entry must then hold. In
    // export-range, part 1 is "In to Out" and part 0 "All of it"; the captions switch flips on
    // each click, so two clicks end where they began.
    const struct {
        const char* name;
        std::vector<std::string> clicks;
        bool range, burn;
    } cases[] = {
        {"untouched", {}, false, false},
        {"In to Out", {"export-range/1"}, true, false},
        {"In to Out, then All of it", {"export-range/1", "export-range/0"}, false, false},
        {"captions", {"export-captions"}, false, true},
        {"captions on and off", {"export-captions", "export-captions"}, false, false},
    };
    MovieTab t;
    t.f.w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        document::Project project = document::clone_project(tab.project());
        // The sheet's start only carries a flag that a range exists, so the range itself has to be
        // in the sequence. It runs from 1/2 s to 3/2 s, inside the two-second movie. The edit is
        // made on a clone and committed as a history step, then reported to the editor.
        document::make_mut(document::make_mut(project.timeline.sequences)[0]).in_out =
            base::TimeRange::between(base::Time{1, 2}, base::Time{3, 2});
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, project, {},
                                               cx.now());
        cx.document_changed(tab.document_id);
    });
    std::size_t queued = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with the same toast, so the last one is dismissed first; otherwise the
        // check at the end of the pass could succeed on the message of the case before.
        ui::dismiss_toast(t.f.w.app());
        open_export_sheet(t.f.w, export_start(2, true, true));
        for (const std::string& id : c.clicks) click(t.f, id);
        click(t.f, "sheet-queue");
        EXPECT_FALSE(sheet_open(t.f));
        // The number is read before it is raised: the first case saves "Trip 0.mp4" and then
        // expects one entry. Each case gets its own file name, since all of them share one queue.
        t.f.choose_new_path(t.dir / ("Trip " + std::to_string(queued) + ".mp4"));
        // Stops the test here if nothing was queued, because back() below would then read an empty
        // queue or the entry of an earlier case.
        ASSERT_EQ(t.queue().entries.size(), ++queued);
        const ExportQueueEntry& entry = t.queue().entries.back();
        EXPECT_EQ(entry.range.has_value(), c.range);
        EXPECT_EQ(entry.burn_captions, c.burn);
        EXPECT_EQ(t.f.toast(), "Added to the export queue.");
    }
    // Only the first one runs: the rest are cancelled before they start.
    t.f.w.run([](EditorCx& cx) {
        // Loops over a copy of the entries, so that cancelling may change the queue's own list
        // without upsetting the loop.
        for (const ExportQueueEntry& entry : std::vector(cx.editor.export_queue.entries))
            on_export_job_cancel(cx, entry.id);
    });
    EXPECT_TRUE(t.wait_until_idle());
}

TEST(ExportSheet, RowsThisComputerCannotEncodeAreGreyedAndCannotBeChosen) {
    FilesWindow f;
    // The three ProRes rows are not in the simple list, so only the advanced mode has greyed rows
    // to look at.
    ui::set_advanced_mode(true, f.w.app());
    install_encoders_without_prores(f.w.app());
    open_export_sheet(f.w, export_start(10));
    const base::JsonValue dump = f.w.window->dump();
    for (const ai::ExportChoice& choice : ai::kExportChoices) {
        SCOPED_TRACE(choice.id);
        const std::string id = "export-" + std::string(choice.id);
        const base::JsonObject* row = dump_node(dump, id);
        ASSERT_TRUE(row);
        const bool prores =
            choice.id == "master_4k" || choice.id == "prores" || choice.id == "transparent";
        const base::JsonValue* opacity = row->find("style")->as_object()->find("opacity");
        // A row without an opacity in its style counts as fully opaque. Comparing for every row
        // checks both sides: the ProRes rows are at 0.5 and no other row is dimmed.
        EXPECT_EQ(opacity ? *opacity->as_double() : 1.0, prores ? 0.5 : 1.0);
        EXPECT_EQ(dump_text(dump, id).ends_with("Not available on this computer"), prores);
    }
    // Fixes the starting point, so that the same answer after the click on the greyed row means
    // the choice did not move. The click on "small" afterwards shows that the list does react to
    // rows it can encode.
    ASSERT_TRUE(chosen(f, "export-youtube_1080p"));
    click(f, "export-prores");
    EXPECT_TRUE(chosen(f, "export-youtube_1080p"));
    EXPECT_FALSE(chosen(f, "export-prores"));
    click(f, "export-small");
    EXPECT_TRUE(chosen(f, "export-small"));
    EXPECT_FALSE(chosen(f, "export-youtube_1080p"));
}

// The choices are one tab stop whose arrows, Home and End choose among the rows this computer
// can encode.
TEST(ExportSheet, TheKeyboardReachesTheChoicesAndItsKeysSkipTheGreyedRows) {
    FilesWindow f;
    // The tests here that press keys bind the kit's keys first; those that only click do without.
    f.w.app().bind_keys(platform::kit::key_bindings());
    ui::set_advanced_mode(true, f.w.app());
    install_encoders_without_prores(f.w.app());
    ExportSheetStart start = export_start(10);
    // Starts on web_small because the next row that can be encoded after it is audio, the last in
    // the list. One press of Down therefore has to pass over whatever greyed rows lie between, and
    // a second press shows that the choice stops at the end and does not wrap round.
    start.choice = "web_small";
    open_export_sheet(f.w, start);
    ASSERT_TRUE(testing::tab_to(*f.w.window, "export-choices"));
    const struct {
        const char* key;
        const char* row;
    } presses[] = {{"down", "export-audio"},       {"down", "export-audio"},
                   {"up", "export-web_small"},     {"home", "export-youtube_1080p"},
                   {"right", "export-youtube_4k"}, {"end", "export-audio"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.key);
        // Nothing is settled after the key because chosen settles the window itself before it
        // reads the row.
        ASSERT_TRUE(f.w.window->simulate_keystrokes(press.key));
        EXPECT_TRUE(chosen(f, press.row));
    }
}

// A stored choice this computer cannot encode still opens chosen; an unknown one opens the
// first row.
TEST(ExportSheet, OpensWithTheRememberedChoiceEvenWhereItIsGreyed) {
    // Three cases: a known choice that is greyed, a known one that can be encoded, and an id that
    // is not in the table, which falls back to the first row.
    const struct {
        const char* choice;
        const char* row;
    } cases[] = {{"prores", "export-prores"},
                 {"tiktok", "export-tiktok"},
                 {"nothing", "export-youtube_1080p"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        FilesWindow f;
        ui::set_advanced_mode(true, f.w.app());
        install_encoders_without_prores(f.w.app());
        ExportSheetStart start = export_start(10);
        start.choice = c.choice;
        open_export_sheet(f.w, start);
        EXPECT_TRUE(chosen(f, c.row));
    }
}

TEST(ExportSheet, CancelLeavesTheQueueAndTheStoredChoiceAsTheyWere) {
    MovieTab t;
    const std::uint8_t stored = shell::Preferences::global_or_default(t.f.w.app()).export_preset;
    t.f.w.run([](EditorCx& cx) { on_export(cx); });
    ASSERT_TRUE(sheet_open(t.f));
    // Another row is clicked first, so that Cancel has a choice to drop; the stored number must
    // still be the one read before the sheet opened.
    click(t.f, "export-tiktok");
    click(t.f, "sheet-cancel");
    EXPECT_FALSE(sheet_open(t.f));
    EXPECT_TRUE(t.f.w.test.platform().new_path_panels().empty());
    EXPECT_TRUE(t.queue().entries.empty());
    EXPECT_EQ(shell::Preferences::global_or_default(t.f.w.app()).export_preset, stored);
}

// Export… through the sheet: the choice is remembered, the save panel asked, the export runs at
// once without a word and ffprobe reads the file; the next sheet opens with that choice. A
// cancelled panel queues nothing but keeps the choice.
TEST(ExportSheet, ExportThroughTheSheetWritesTheFileAndRemembersTheChoice) {
    MovieTab t;
    t.f.w.app().bind_keys(platform::kit::key_bindings());
    t.f.w.run([](EditorCx& cx) { on_export(cx); });
    ASSERT_TRUE(sheet_open(t.f));
    // on_export takes the length from the open document, here the two-second movie, and not from a
    // start made up by the test.
    EXPECT_NE(dump_text(t.f.w.window->dump(), "export-sheet").find("The video is 0:02 long."),
              std::string::npos);
    click(t.f, "export-same");
    click(t.f, "sheet-ok");
    EXPECT_FALSE(sheet_open(t.f));
    ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u);
    EXPECT_EQ(t.f.w.test.platform().new_path_panels().back().suggested_name, "Trip.mp4");
    // The path is answered with a capital extension, yet the entry's target and the file on disk
    // below are "Trip.mp4": the ending is brought to the choice's own spelling before the export
    // is queued.
    t.f.choose_new_path(t.dir / "Trip.MP4");
    EXPECT_EQ(t.f.toast(), "") << "Export… queues without a word";
    ASSERT_TRUE(t.wait_until_idle());
    ASSERT_EQ(t.queue().entries.size(), 1u);
    const ExportQueueEntry& entry = t.queue().entries[0];
    ASSERT_EQ(entry.state, ExportJobState::Done) << entry.text;
    EXPECT_EQ(entry.target, t.dir / "Trip.mp4");
    // Sixty frames read at 30 a second make the two seconds the sheet announced, so neither end of
    // the movie was cut.
    EXPECT_EQ(probe(t.dir / "Trip.mp4", "v:0",
                    "codec_name,width,height,r_frame_rate,nb_read_frames", true),
              "h264,1280,720,30/1,60");
    EXPECT_EQ(probe(t.dir / "Trip.mp4", "a:0", "codec_name,sample_rate,channels"), "aac,48000,2");
    // The preference holds the row's place in the table, counted from 0; "same" is the sixth row
    // and so is stored as 5.
    EXPECT_EQ(shell::Preferences::global_or_default(t.f.w.app()).export_preset, 5);

    // Enter in the next sheet exports with the remembered choice; the panel is cancelled.
    t.f.w.run([](EditorCx& cx) { on_export(cx); });
    EXPECT_TRUE(chosen(t.f, "export-same"));
    ASSERT_TRUE(t.f.w.window->simulate_keystrokes("enter"));
    t.f.w.test.run_until_parked();
    EXPECT_FALSE(sheet_open(t.f));
    // An answered panel leaves the list, so one entry here is the new panel alone.
    ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u) << "the first was answered";
    t.f.choose_new_path(std::nullopt);
    EXPECT_EQ(t.queue().entries.size(), 1u);
}

// Every text the window draws, its runs joined by spaces.
std::string drawn_text(testing::EditorWindow& w) {
    // Reads the painted glyph runs and not the dump. Each run is followed by a space, so "Render"
    // and "Queue" drawn apart still read as "Render Queue", but a run split inside a word would no
    // longer match.
    std::string text;
    for (const platform::ui::GlyphRun* run : w.window->scene().all<platform::ui::GlyphRun>())
        text += run->line.text + " ";
    return text;
}

// "Add to queue"'s tip names the button, says what it does and gives the name other programs
// use, in each language.
TEST(ExportSheet, AddToQueueTipsInEnglishAndGerman) {
    const struct {
        ui::UiLanguage language;
        std::vector<std::string> texts;
    } rows[] = {
        {ui::UiLanguage::en,
         {"Add to queue", "Exports one after another while you keep editing.", "Render Queue"}},
        {ui::UiLanguage::de,
         {"Zur Warteschlange hinzufügen", "Exportiert nacheinander, während Sie weiterarbeiten.",
          "Render-Warteschlange"}},
    };
    // Puts English back even when the ASSERT in the loop leaves the test early.
    struct English {
        ~English() { ui::set_ui_language(ui::UiLanguage::en); }
    } restore;
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.language));
        ui::set_ui_language(row.language);
        FilesWindow f;
        open_export_sheet(f.w, export_start(2));
        f.w.window->settle();
        const auto b = testing::dump_bounds(f.w.window->dump(), "sheet-queue");
        ASSERT_TRUE(b);
        const std::string before = drawn_text(f.w);
        // Looks for the explaining sentence because the first text is also the button's own label
        // and is on the screen without any tip.
        EXPECT_EQ(before.find(row.texts[1]), std::string::npos) << "no tip before the pointer";
        // The bounds are x, y, width and height, so this is the button's middle: a left edge of
        // 100 and a width of 40 give 120.
        f.w.window->simulate_mouse_move(
            {float((*b)[0] + (*b)[2] / 2), float((*b)[1] + (*b)[3] / 2)});
        f.w.window->settle();
        // The tip waits before it shows. The hover is settled first so that the wait has begun,
        // then the test's clock is moved 600 ms on and the work that falls due is run.
        f.w.test.advance_clock(std::chrono::milliseconds(600));
        f.w.test.run_until_parked();
        f.w.window->settle();
        const std::string shown = drawn_text(f.w);
        for (const std::string& text : row.texts)
            EXPECT_NE(shown.find(text), std::string::npos) << text << " in " << shown;
    }
}

// Export… asks for the file's place; the editor window closes while the save panel is up: the
// place chosen afterwards starts nothing and writes nothing.
TEST(ExportSheet, APlaceChosenAfterTheEditorWindowClosedExportsNothing) {
    MovieTab t;
    t.f.w.run([](EditorCx& cx) { on_export(cx); });
    ASSERT_TRUE(sheet_open(t.f));
    click(t.f, "sheet-ok");
    ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u);
    // A weak handle, taken while the window is still there, does not keep the editor alive. That
    // it cannot be upgraded later shows that the waiting save panel holds no strong reference
    // either.
    const platform::ui::WeakEntity<Editor> editor = t.f.w.global().editor;
    t.f.w.window->window().remove();
    t.f.w.test.run_until_parked();
    ASSERT_FALSE(t.f.w.window->is_open());
    EXPECT_FALSE(editor.upgrade());
    t.f.choose_new_path(t.dir / "Trip.mp4");
    t.f.w.test.run_until_parked();
    EXPECT_FALSE(fs::exists(t.dir / "Trip.mp4"));
    // Looks at the whole folder and not just the chosen name, so a partly written or temporary
    // file under another name is caught as well.
    for (const auto& entry : fs::directory_iterator(t.dir.path()))
        EXPECT_TRUE(entry.path().filename().string().starts_with("source-")) << entry.path();
}

TEST(ExportSheet, PicturesInBothModesInLightAndDark) {
    for (const bool advanced : {false, true}) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            // Each of the four pictures gets a new window, with the look, the mode and the
            // encoders set before the project and the sheet are opened.
            testing::EditorWindow w(shell::RecentFiles{}, true);
            ui::set_appearance(appearance, w.app());
            ui::set_advanced_mode(advanced, w.app());
            install_encoders_without_prores(w.app());
            w.open(testing::small_project("Trip"));
            // The advanced sheet needs the extra height: it lists twelve rows instead of seven,
            // and the next line gives it the range and captions controls too, by passing the mode
            // as both flags.
            w.window->resize({1100, advanced ? 900.0f : 760.0f});
            open_export_sheet(w, export_start(3723.5, advanced, advanced));
            vantor_app::testing::expect_golden(
                *w.window, std::string("sheet-export-") + (advanced ? "advanced" : "simple") +
                               (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor::sheets
