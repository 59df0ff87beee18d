// The export queue sheet in the editor's window: each job's state and cancel button, a running
// export followed to its end and one cancelled, long names, and its pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/testing/desktop_locale.hpp"
#include "export_queue_fixture.hpp"
#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "platform/kit/init.hpp"
#include "sheet_fixture.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/commands/export_commands.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/sheets/queue_sheet.hpp"

namespace vantor_app::editor::sheets {
namespace {

using testing::click;
using testing::dump_bounds;
using testing::dump_node;
using testing::dump_text;
using testing::FilesWindow;
using testing::MovieTab;

// Makes an entry by hand without a registry job, so a test can show any state without exporting
// anything.
ExportQueueEntry entry(std::uint64_t id, std::string name, ExportJobState state, float progress,
                       std::string text = {}) {
    ExportQueueEntry e;
    e.id = id;
    e.name = std::move(name);
    e.choice = ai::resolve_ai_export_preset("same");
    e.state = state;
    e.progress = progress;
    e.text = std::move(text);
    return e;
}

// A queue with one entry in each state and a name too long for its row.
void fill_queue(testing::EditorWindow& w) {
    w.run([](EditorCx& cx) {
        auto& entries = cx.editor.export_queue.entries;
        entries.push_back(
            entry(1, "Aurora trip.mp4", ExportJobState::Done, 1, "/v/Aurora trip.mp4"));
        entries.push_back(entry(2,
                                "Aurora trip for the family, the long cut with every single "
                                "evening by the fjord and the drive home.mp4",
                                ExportJobState::Running, 0.4249f));
        entries.push_back(entry(3, "Reel.mp4", ExportJobState::Waiting, 0));
        entries.push_back(entry(4, "Master.mov", ExportJobState::Failed, 1, "The disk is full."));
        entries.push_back(entry(5, "Podcast.m4a", ExportJobState::Cancelled, 1));
        // Ids 1 to 5 are taken by hand above, so the next id is moved past them to keep ids
        // unique.
        cx.editor.export_queue.next_id = 6;
        // The entries are changed directly, so the notify is what tells an already open sheet to
        // draw again.
        cx.notify();
    });
}

// Pending work runs first and the window settles after it, so a dump taken next shows the opened
// sheet.
void open_queue_sheet(testing::EditorWindow& w) {
    w.run([](EditorCx& cx) { on_show_queue(cx); });
    w.test.run_until_parked();
    w.window->settle();
}

// Settles before looking, so a sheet that was just closed is no longer in the dump.
bool queue_sheet_open(FilesWindow& f) {
    f.w.window->settle();
    return dump_node(f.w.window->dump(), "queue-sheet") != nullptr;
}

TEST(QueueSheet, AnEmptyQueueSaysSoAndCloseClosesIt) {
    FilesWindow f;
    // Needed for the Enter press further down; the other tests here use only the mouse and go
    // without the kit's keys.
    f.w.app().bind_keys(platform::kit::key_bindings());
    open_queue_sheet(f.w);
    const base::JsonValue dump = f.w.window->dump();
    // The dump joins the texts of a node without separators, so title, message and button label
    // read as one string.
    EXPECT_EQ(dump_text(dump, "queue-sheet"), "Export QueueNothing is waiting to export.Close");
    const auto dialog = dump_bounds(dump, "kit-dialog");
    ASSERT_TRUE(dialog);
    // Bounds are x, y, width and height, so index 2 is the dialog's width.
    EXPECT_EQ((*dialog)[2], 520);
    click(f, "sheet-close");
    EXPECT_FALSE(queue_sheet_open(f));

    open_queue_sheet(f.w);
    ASSERT_TRUE(f.w.window->simulate_keystrokes("enter"));
    f.w.test.run_until_parked();
    EXPECT_FALSE(queue_sheet_open(f)) << "Enter closes it";
}

TEST(QueueSheet, EachJobShowsItsStateAndOnlyWaitingAndRunningOnesCanBeCancelled) {
    FilesWindow f;
    open_queue_sheet(f.w);
    // Filled after the sheet is open, so the rows also show that the sheet follows changes to the
    // queue.
    fill_queue(f.w);
    f.w.window->settle();
    const struct {
        int id;
        const char* status;
        bool cancel;
        bool danger;
    } rows[] = {{1, "Done", false, false},
                {2, "42%", true, false},
                {3, "Waiting", true, false},
                {4, "The disk is full.", false, true},
                {5, "Cancelled", false, false}};
    const base::JsonValue dump = f.w.window->dump();
    const ui::ThemeColours& colours = ui::theme_colours(f.w.app());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const std::string id = std::to_string(row.id);
        EXPECT_EQ(dump_text(dump, "queue-status-" + id), row.status);
        // Compared as a yes or no, so a button that should not be there fails just as a missing
        // one does.
        EXPECT_EQ(dump_node(dump, "queue-cancel-" + id) != nullptr, row.cancel);
        const base::JsonObject* status = dump_node(dump, "queue-status-" + id);
        ASSERT_TRUE(status);
        const base::JsonValue* colour = status->find("style")->as_object()->find("text_color");
        ASSERT_TRUE(colour && colour->as_array());
        const platform::ui::Hsla want = row.danger ? colours.danger : colours.text_muted;
        // The dumped colour is an array with hue at index 0 and lightness at index 2. Only the
        // failed job, row 4, is expected in the danger colour; the others are muted.
        EXPECT_EQ(*(*colour->as_array())[2].as_double(), double(want.l));
        EXPECT_EQ(*(*colour->as_array())[0].as_double(), double(want.h));
    }
    // A waiting job is cancelled at once and loses its button; an ended one has none to press.
    click(f, "queue-cancel-3");
    // Entries keep the order they were added in, so job 3 is at index 2.
    EXPECT_EQ(f.w.editor().export_queue.entries[2].state, ExportJobState::Cancelled);
    EXPECT_EQ(dump_text(f.w.window->dump(), "queue-status-3"), "Cancelled");
    EXPECT_FALSE(dump_node(f.w.window->dump(), "queue-cancel-3"));
    EXPECT_EQ(f.toast(), "") << "a waiting job is cancelled silently";
}

TEST(QueueSheet, ARunningJobsProgressIsAWholePercentUnderEveryLocale) {
    // The percentage is rounded to the nearest whole number, so 0.996 reads 100% and 0.004 reads
    // 0%. Values outside 0 to 1 are clamped: -0.2 gives 0% and 1.7 gives 100%.
    const struct {
        float progress;
        const char* text;
    } cases[] = {{0.4249f, "42%"}, {1.0f, "100%"}, {0.996f, "100%"}, {0.004f, "0%"}, {0.006f, "1%"},
                 {0.5f, "50%"},    {0.0f, "0%"},   {-0.2f, "0%"},    {1.7f, "100%"}};
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        for (const auto& c : cases)
            EXPECT_EQ(queue_status_text(entry(1, "a.mp4", ExportJobState::Running, c.progress)),
                      c.text)
                << locale << " " << c.progress;
    }
}

// The texts follow the interface language; the percentage is the same under a German desktop.
TEST(QueueSheet, ShowsItsTextsInGerman) {
    // The destructor puts English back even when an assertion leaves the test early, so later
    // tests do not run in German. Being declared first, it runs after the window is gone.
    struct English {
        ~English() { ui::set_ui_language(ui::UiLanguage::en); }
    } restore;
    ui::set_ui_language(ui::UiLanguage::de);
    const base::test::DesktopLocale desktop("de_DE.UTF-8");
    FilesWindow f;
    open_queue_sheet(f.w);
    EXPECT_EQ(dump_text(f.w.window->dump(), "queue-sheet"),
              "ExportwarteschlangeNichts wartet auf den Export.Schließen");
    fill_queue(f.w);
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    // The failure text comes from the entry itself and not from the translations, so it stays in
    // English.
    const char* statuses[] = {"Fertig", "42%", "Wartet", "The disk is full.", "Abgebrochen"};
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(dump_text(dump, "queue-status-" + std::to_string(id)), statuses[id - 1]) << id;
}

TEST(QueueSheet, ALongNameStaysOnOneLineAndTheStatusAndButtonStayInside) {
    FilesWindow f;
    // The window size is fixed so that the layout checked below does not depend on a default.
    f.w.window->resize({1100, 760});
    open_queue_sheet(f.w);
    fill_queue(f.w);
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    const auto dialog = dump_bounds(dump, "kit-dialog");
    const auto name = dump_bounds(dump, "queue-name-2");
    const auto status = dump_bounds(dump, "queue-status-2");
    const auto cancel = dump_bounds(dump, "queue-cancel-2");
    ASSERT_TRUE(dialog && name && status && cancel);
    EXPECT_EQ((*name)[3], 18) << "one line";
    // Each check compares a right edge, x plus width, with the next left edge: name, status,
    // button, and last the dialog's own right edge. A long name that pushed its neighbours out
    // would break one of them.
    EXPECT_LE((*name)[0] + (*name)[2], (*status)[0]);
    EXPECT_LE((*status)[0] + (*status)[2], (*cancel)[0]);
    EXPECT_LE((*cancel)[0] + (*cancel)[2], (*dialog)[0] + (*dialog)[2]);
    EXPECT_EQ(dump_text(dump, "queue-status-2"), "42%");
}

// A real 10 s export followed by the open sheet: its progress while it runs, a cancel that keeps it
// running until it stops, then Cancelled, and the next one Done.
TEST(QueueSheet, FollowsARunningExportAndOneCancelledToTheirEnds) {
    MovieTab t(10);
    open_queue_sheet(t.f.w);
    t.f.w.run([&](EditorCx& cx) {
        const ai::ExportChoice& same = *ai::resolve_ai_export_preset("same");
        // Two exports are queued so that the second can be seen waiting behind the first, and then
        // running to its end after the first is cancelled.
        queue_export(cx, same, t.dir / "long.mp4", false, false, false);
        queue_export(cx, same, t.dir / "next.mp4", false, false, false);
    });
    t.f.w.window->settle();
    EXPECT_EQ(dump_text(t.f.w.window->dump(), "queue-status-2"), "Waiting");
    // The sheet draws each change of the progress the editor copies in.
    const std::uint64_t job = *t.queue().entries[0].registry_job;
    bool shown_running = false;
    ASSERT_TRUE(t.wait_for([&] {
        // The editor's tick copies the job's progress into its entry.
        t.f.w.test.advance_clock(tick_period);
        t.f.w.test.run_until_parked();
        t.f.w.window->settle();
        const ExportQueueEntry& first = t.queue().entries[0];
        EXPECT_EQ(dump_text(t.f.w.window->dump(), "queue-status-1"), queue_status_text(first));
        // Remembers that some round saw a value strictly between 0 and 1, since a jump from start
        // to end would not show progress.
        if (first.progress > 0 && first.progress < 1) shown_running = true;
        // The wait ends once the registry reports more than 15%, so the cancel lands in the middle
        // of the export. While the job is not in the snapshot, the wait goes on.
        for (const auto& row : t.f.w.editor().jobs->snapshot())
            if (row.id == job) return row.progress > 0.15f;
        return false;
    }));
    EXPECT_TRUE(shown_running) << "the progress shows while the export runs";
    // The click only asks the job to stop: until its outcome is handled it runs.
    const auto button = dump_bounds(t.f.w.window->dump(), "queue-cancel-1");
    ASSERT_TRUE(button);
    // Clicks the middle of the button: one at x 900 that is 24 wide is clicked at 912.
    t.f.w.window->simulate_click(platform::ui::Point{float((*button)[0] + (*button)[2] / 2),
                                                     float((*button)[1] + (*button)[3] / 2)});
    t.f.w.window->settle();
    EXPECT_EQ(t.queue().entries[0].state, ExportJobState::Running)
        << "a running job ends through its outcome";
    EXPECT_TRUE(dump_text(t.f.w.window->dump(), "queue-status-1").ends_with("%"));
    // The cancelled job and the one after it must both end before the final states and files are
    // checked.
    ASSERT_TRUE(t.wait_until_idle());
    t.f.w.window->settle();
    const base::JsonValue dump = t.f.w.window->dump();
    EXPECT_EQ(dump_text(dump, "queue-status-1"), "Cancelled");
    EXPECT_EQ(dump_text(dump, "queue-status-2"), "Done") << t.queue().entries[1].text;
    EXPECT_FALSE(dump_node(dump, "queue-cancel-1"));
    EXPECT_FALSE(dump_node(dump, "queue-cancel-2"));
    EXPECT_TRUE(std::filesystem::exists(t.dir / "next.mp4"));
    // A cancelled export leaves no file at its target, while the finished one does.
    EXPECT_FALSE(std::filesystem::exists(t.dir / "long.mp4"));
}

// The sheet holds its editor only weakly: closing the window under the open sheet lets the
// editor go, and a sheet left with a gone editor draws an empty column.
TEST(QueueSheet, KeepsNoEditorAliveAndDrawsNothingOnceItIsGone) {
    FilesWindow f;
    fill_queue(f.w);
    open_queue_sheet(f.w);
    ASSERT_TRUE(queue_sheet_open(f));
    const platform::ui::WeakEntity<Editor> editor = f.w.global().editor;
    f.w.window->window().remove();
    // Releasing the window's entities is left to pending work, so that work runs before the weak
    // handle is tested.
    f.w.test.run_until_parked();
    ASSERT_FALSE(editor.upgrade()) << "the sheet kept the editor alive";
    // The first sheet went with its window, so a new one is built in a window of its own around
    // the handle of the gone editor.
    platform::ui::TestWindow left = platform::ui::open_test_window<QueueSheet>(
        f.w.test, platform::ui::WindowOptions{},
        [&](platform::ui::Window&, platform::ui::App& app) {
            return app.new_entity<QueueSheet>([&](platform::ui::Context<QueueSheet>&) {
                return QueueSheet{editor, {}};
            });
        });
    left.settle();
    const base::JsonValue dump = left.dump();
    EXPECT_EQ(dump_node(dump, "queue-sheet"), nullptr);
    EXPECT_EQ(dump_node(dump, "queue-job-2"), nullptr);
}

// Takes four pictures, one for each mix of queue and appearance, named for example
// "sheet-queue-empty-dark" and "sheet-queue-light". A fresh window each time keeps one picture's
// state out of the next.
TEST(QueueSheet, PicturesEmptyAndWithEveryStateInLightAndDark) {
    for (const bool empty : {true, false}) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            // With the program's icons, for the cancel buttons.
            testing::EditorWindow w(shell::RecentFiles{}, true);
            ui::set_appearance(appearance, w.app());
            w.open(testing::small_project("Trip"));
            w.window->resize({1100, 760});
            open_queue_sheet(w);
            if (!empty) fill_queue(w);
            // Parks the pointer in the corner, away from the sheet, so no hover state gets into
            // the picture.
            w.window->simulate_mouse_move({2, 2});
            w.window->settle();
            vantor_app::testing::expect_golden(
                *w.window, std::string("sheet-queue") + (empty ? "-empty" : "") +
                               (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor::sheets
