#pragma once
// Journaling the editor's open tabs: the synchronous write of one tab, the pass over all tabs,
// the periodic background write with its completion on the main thread, and the quit step
// that keeps unsaved work or removes the session folder. The editor implements the small
// interfaces below; everything here runs on the main thread except
// `run_background_autosave`.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"
#include "document/history/commit.hpp"
#include "document/project.hpp"
#include "document/recovery/autosave_journal.hpp"
#include "document/recovery/info.hpp"

namespace document {

class RecoverySession;

// What an open tab keeps for its autosave beside its edits; the editor's open document holds
// one.
struct TabAutosave {
    // The edit_count whose changes the user threw away.
    std::optional<std::uint64_t> thrown_away_edit;
    // The last save or journal write that succeeded (for a background write, its start): the
    // unsaved work is kept safe when no change came after it.
    std::optional<history::Instant> last_journal_write;
    // The start of the last background journal write, whatever became of it.
    std::optional<history::Instant> last_journal_start;
    // None before the first write, while a background write holds it, and once dropped.
    std::optional<AutosaveJournal> journal;
    bool background_write = false;
    // An `Info` was written for the tab's slot.
    bool slot_written = false;
};

// One open tab as autosave sees it, lent by the editor for one call.
struct AutosaveTab {
    // The document id, which names the tab's slot.
    std::uint32_t id;
    const std::string& name;
    const std::optional<std::filesystem::path>& path;
    // What was kept of the file the project was opened from; its document is not used.
    const container::ProjectFileData& kept;
    history::DocumentEdits& edits;
    TabAutosave& autosave;
};

// The editor's open tabs.
class AutosaveTabs {
  public:
    virtual ~AutosaveTabs() = default;
    virtual std::size_t tab_count() const = 0;
    // The tab at `index` < tab_count().
    virtual AutosaveTab tab(std::size_t index) = 0;
    // Marks the editor changed, so that its views draw again.
    virtual void notify_changed() = 0;
};

enum class AutosaveAnswer : std::uint8_t { nothing_to_write = 0, written = 1, failed = 2 };

// One moment on both clocks: the monotonic one of the change times, and whole seconds since
// 1970 for the `Info`.
struct AutosaveTime {
    history::Instant now;
    std::int64_t seconds = 0;
};

// The present moment.
AutosaveTime autosave_time_now();

// Saved at its current step, or its changes thrown away at its current edit count: the tab
// closes and quits without a question and needs no journal.
bool settled(const history::DocumentEdits& edits, const TabAutosave& autosave);

// The tab has changes that are neither saved nor thrown away: it is not settled.
bool needs_journal(const AutosaveTab& tab);

// Writes the tab's journal now: nothing to write for an index beyond the tabs or a tab that
// needs no journal; failed when no journal opens. Otherwise writes the current project into
// the tab's journal (opened on first use) and puts the journal back whatever the outcome. A
// failure is logged as "the autosave journal could not be written: {error}" under
// vantor_app::editor. The slot's `Info` (name, path, `time.seconds`) goes beside the journal:
// for a new journal first, which is then published once its state is in place (a failure of
// either fails the write), for an earlier one after its state. On success clears the first
// change time, sets the last journal write to `time.now` and the slot-written flag.
AutosaveAnswer write_autosave(AutosaveTabs& tabs, std::size_t index, const RecoverySession* session,
                              const AutosaveTime& time);

// `write_autosave` on every tab in order, none skipped after a failure: failed when any
// failed, else written when any was written, else nothing to write.
AutosaveAnswer journal_all_documents(AutosaveTabs& tabs, const RecoverySession* session,
                                     const AutosaveTime& time);

// The quit step. With tabs, journals them all: a failure is logged at error level as "unsaved
// work could not be kept for recovery" under vantor_app::editor and written work keeps the
// session folder. When nothing needed writing, or there are no tabs (`tabs` null), the
// session folder is removed with everything in it, failures ignored.
void keep_for_recovery(AutosaveTabs* tabs, const RecoverySession* session,
                       const AutosaveTime& time);

// How long a tab's changes must rest before the periodic step journals them.
struct AutosaveDelays {
    // Since the last change.
    std::chrono::nanoseconds quiet = std::chrono::seconds(1);
    // Since the latest of the first change not yet journaled, the last journal write and the
    // last journal start.
    std::chrono::nanoseconds interval = std::chrono::seconds(30);
};

// The periodic step writes the tab in the background now: no background write of it runs, it
// needs a journal, it has a first change time, and both delays have passed.
bool background_autosave_due(const AutosaveTab& tab, history::Instant now,
                             const AutosaveDelays& delays);

// One background journal write, prepared on the main thread and handed over whole. The
// project's file form is made on the background thread too: the records of a project are
// immutable and shared, so the snapshot may be read there while the editor goes on.
struct BackgroundAutosave {
    std::uint32_t id = 0;
    AutosaveJournal journal;
    // The current project at the start, and the tab's kept file data.
    Project project;
    container::ProjectFileData kept;
    // Written beside the journal when the write succeeds: the tab's name and path and the
    // start time.
    Info info;
    // The tab's first change time that the start cleared; a failed write gives it back.
    std::optional<history::Instant> first_change;
    // Set by `run_background_autosave`.
    std::expected<JournalWritten, container::ProjectFileError> outcome;
    // When the write started.
    history::Instant started{};
};

// Prepares the background write of a due tab: takes its journal (opening one when it has
// none; none when that fails), takes the project and the `Info`, clears the first change
// time, sets the last journal start to `time.now` and the background-write flag. None when
// the tab is not due.
std::optional<BackgroundAutosave> start_background_autosave(const AutosaveTab& tab,
                                                            const RecoverySession* session,
                                                            const AutosaveTime& time,
                                                            const AutosaveDelays& delays);

// Makes the project's file form and writes it into the journal with the slot's `Info`, as
// `write_autosave` does, so that a journal the next start could read always has its record;
// any thread.
void run_background_autosave(BackgroundAutosave& write);

// The end of a background write, on the main thread. When its tab is gone, a successful
// write's slot is discarded and nothing else happens. Otherwise clears the tab's
// background-write flag, then: a failure is logged as "the autosave journal could not be
// written: {error}" under vantor_app::editor, the journal record is dropped and the first
// change time comes back (the earlier of the cleared one and a later change's), so the
// periodic step tries again one interval after the failed start; a success for a tab that has
// no unsaved changes any more discards its slot; another success gives the journal back to
// the tab, sets the last journal write to the write's start and the slot-written flag. Then
// the editor is notified.
void finish_background_autosave(AutosaveTabs& tabs, BackgroundAutosave write,
                                const RecoverySession* session);

// Runs background journal writes: `run_background_autosave` on the background executor, then
// `finish_background_autosave` on the main thread. The editor implements it on its executors.
class AutosaveRunner {
  public:
    virtual ~AutosaveRunner() = default;
    virtual void run(BackgroundAutosave write) = 0;
};

// The editor's periodic step: starts the background write of every due tab.
void autosave_tick(AutosaveTabs& tabs, AutosaveRunner& runner, const RecoverySession* session,
                   const AutosaveTime& time, const AutosaveDelays& delays = {});

}  // namespace document
