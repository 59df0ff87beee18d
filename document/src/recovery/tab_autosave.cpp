/*
 * Decides when a tab's unsaved work is due for its journal and writes it, either at once or in the
 * background. In the background, autosave_tick hands a due write to the runner,
 * run_background_autosave does the disk work on its own copy of the project, and
 * finish_background_autosave brings the result back to the tab. The write owns the tab's journal
 * meanwhile, and the tab gets it back only if the write succeeded and work is still unsaved.
 * AutosaveTab refers to the tab's state, so changes through a copy reach the tab itself.
 */
#include "document/recovery/tab_autosave.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "base/log.hpp"
#include "document/container/project_file_form.hpp"
#include "document/recovery/journal_write.hpp"
#include "document/recovery/recovery_session.hpp"
#include "document/recovery/recovery_slots.hpp"
#include "json_release.hpp"
#include "platform/sys/remove_tree.hpp"

namespace document {
namespace {

using container::ProjectFileError;

constexpr std::string_view kEditorTarget = "vantor_app::editor";

std::chrono::nanoseconds since(history::Instant earlier, history::Instant now) {
    // The nanosecond part may be negative and is computed signed for that reason: from 10 s
    // 900000000 ns to 12 s 100000000 ns it is 2 s - 0.8 s = 1.2 s.
    return std::chrono::seconds(now.seconds - earlier.seconds) +
           std::chrono::nanoseconds(std::int64_t{now.nanoseconds} - earlier.nanoseconds);
}

void log_write_failure(const ProjectFileError& error) {
    base::log_record(spdlog::level::warn, kEditorTarget,
                     "the autosave journal could not be written: " + error.display());
}

Info info_of(const AutosaveTab& tab, std::int64_t seconds) {
    return Info{tab.name, tab.path, seconds};
}

// The project in its file form, written into the journal with the slot's record `info` beside
// it. A new journal gets its record first and is published last, so that whenever the process
// ends, a journal the next start can read has its record; an earlier one gets the record after
// its new state.
std::expected<JournalWritten, ProjectFileError> write_project_journal(
    AutosaveJournal& journal, const Project& project, const container::ProjectFileData& kept,
    std::uint32_t n, const Info& info) {
    // Taken before publishing changes `journal.folder`; the parent is the session folder under
    // either name.
    const std::filesystem::path session_folder = journal.folder.parent_path();
    const bool is_new = journal.publish_as.has_value();
    if (is_new) {
        if (auto recorded = write_recovery_info(session_folder, n, info); !recorded)
            return std::unexpected(ProjectFileError{ProjectFileError::Io{recorded.error()}});
    }
    auto data = write_project_value(project, kept);
    if (!data) return std::unexpected(ProjectFileError::damaged(std::move(data).error()));
    auto written = write_autosave_journal(journal, *data);
    // Done before the result is checked, so the document value is released after a failed write
    // too.
    release_json(std::move(data->document));
    if (!written) return written;
    // With an earlier journal the new state is already on disk, so a record that cannot be renewed
    // does not turn the write into a failure.
    if (!is_new) {
        (void)write_recovery_info(session_folder, n, info);
    } else if (auto published = publish_journal(journal); !published) {
        return std::unexpected(std::move(published).error());
    }
    return written;
}

// A tab may have been closed or have changed places since the write began, so it is looked up by
// id instead of by index.
std::optional<AutosaveTab> find_tab(AutosaveTabs& tabs, std::uint32_t id) {
    for (std::size_t i = 0; i < tabs.tab_count(); ++i) {
        AutosaveTab tab = tabs.tab(i);
        if (tab.id == id) return tab;
    }
    return std::nullopt;
}

}  // namespace

AutosaveTime autosave_time_now() {
    // Delays are measured on the steady clock, which does not jump when the system time is set.
    // The seconds since 1970 go into the record, where they must compare across processes.
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_start);
    return {history::Instant{seconds.count(),
                             static_cast<std::uint32_t>((since_start - seconds).count())},
            seconds_since_1970()};
}

bool settled(const history::DocumentEdits& edits, const TabAutosave& autosave) {
    // If work was thrown away at edit 7, the tab counts as settled while edit_count is 7; at 8 it
    // needs a journal again.
    return !edits.history.has_unsaved_changes() || autosave.thrown_away_edit == edits.edit_count;
}

bool needs_journal(const AutosaveTab& tab) {
    return !settled(tab.edits, tab.autosave);
}

AutosaveAnswer write_autosave(AutosaveTabs& tabs, std::size_t index, const RecoverySession* session,
                              const AutosaveTime& time) {
    if (index >= tabs.tab_count()) return AutosaveAnswer::nothing_to_write;
    AutosaveTab tab = tabs.tab(index);
    if (!needs_journal(tab)) return AutosaveAnswer::nothing_to_write;
    // The journal is opened on first need and then kept with the tab, so that later writes know
    // which chunks are on disk. Without a session none can be opened and the answer is `failed`.
    if (!tab.autosave.journal) tab.autosave.journal = open_autosave_journal(session, tab.id);
    if (!tab.autosave.journal) return AutosaveAnswer::failed;

    const auto written =
        write_project_journal(*tab.autosave.journal, tab.edits.history.current_document(),
                              tab.kept, tab.id, info_of(tab, time.seconds));
    if (!written) {
        log_write_failure(written.error());
        return AutosaveAnswer::failed;
    }
    // Cleared only after a successful write; a failure leaves the change waiting, so the
    // background check can still find it due.
    tab.edits.first_change_time.reset();
    tab.autosave.last_journal_write = time.now;
    tab.autosave.slot_written = true;
    return AutosaveAnswer::written;
}

AutosaveAnswer journal_all_documents(AutosaveTabs& tabs, const RecoverySession* session,
                                     const AutosaveTime& time) {
    AutosaveAnswer overall = AutosaveAnswer::nothing_to_write;
    for (std::size_t i = 0; i < tabs.tab_count(); ++i) {
        // Every tab is tried even after one has failed. The maximum follows the order of
        // AutosaveAnswer's values, so a failure shows in the result only as long as `failed` ranks
        // highest.
        overall = std::max(overall, write_autosave(tabs, i, session, time));
    }
    return overall;
}

void keep_for_recovery(AutosaveTabs* tabs, const RecoverySession* session,
                       const AutosaveTime& time) {
    const AutosaveAnswer answer =
        tabs ? journal_all_documents(*tabs, session, time) : AutosaveAnswer::nothing_to_write;
    // The session folder is left in place here, since the journals of other tabs may have been
    // written into it.
    if (answer == AutosaveAnswer::failed) {
        base::log_record(spdlog::level::err, kEditorTarget,
                         "unsaved work could not be kept for recovery");
        return;
    }
    // With nothing to keep, the folder is removed so that the next start has no question to ask; a
    // null `tabs` counts as nothing to keep. After a successful write it has to stay.
    if (answer == AutosaveAnswer::nothing_to_write && session) {
        (void)platform::sys::remove_tree(session->folder());
    }
}

// A write is due once the tab has been quiet long enough and the interval has passed. With a quiet
// time of 2 s and an interval of 10 s, a first change at 100 s is due at 110 s; if the last change
// came at 109 s, it waits until 111 s.
bool background_autosave_due(const AutosaveTab& tab, history::Instant now,
                             const AutosaveDelays& delays) {
    const history::DocumentEdits& edits = tab.edits;
    if (tab.autosave.background_write || !needs_journal(tab) || !edits.first_change_time) {
        return false;
    }
    if (edits.last_change_time && since(*edits.last_change_time, now) < delays.quiet) {
        return false;
    }
    // The latest of the three times counts, and one that is unset falls back to the first change
    // and so has no effect. The last start is included so that a failed write waits a full
    // interval before the next try, instead of being repeated at every tick.
    const history::Instant from =
        std::max({*edits.first_change_time,
                  tab.autosave.last_journal_write.value_or(*edits.first_change_time),
                  tab.autosave.last_journal_start.value_or(*edits.first_change_time)});
    return since(from, now) >= delays.interval;
}

std::optional<BackgroundAutosave> start_background_autosave(const AutosaveTab& tab,
                                                            const RecoverySession* session,
                                                            const AutosaveTime& time,
                                                            const AutosaveDelays& delays) {
    if (!background_autosave_due(tab, time.now, delays)) return std::nullopt;
    std::optional<AutosaveJournal> journal = std::move(tab.autosave.journal);
    // Moving out of the optional leaves it holding a moved-from journal, so it is reset to show
    // that the tab has none.
    tab.autosave.journal.reset();
    if (!journal) journal = open_autosave_journal(session, tab.id);
    // Nothing but the journal has been touched yet, so the change stays marked and a later tick
    // tries again.
    if (!journal) return std::nullopt;
    const std::optional<history::Instant> first_change = tab.edits.first_change_time;
    // Cleared at the start, so that a mark found at the end stands for edits made while the write
    // ran. The old mark travels with the write in case it fails.
    tab.edits.first_change_time.reset();
    tab.autosave.last_journal_start = time.now;
    tab.autosave.background_write = true;
    // The project is cloned because the tab can go on changing while the write runs. The empty
    // outcome is a placeholder until run_background_autosave replaces it.
    return BackgroundAutosave{tab.id,
                              std::move(*journal),
                              clone_project(tab.edits.history.current_document()),
                              tab.kept,
                              info_of(tab, time.seconds),
                              first_change,
                              JournalWritten{},
                              time.now};
}

void run_background_autosave(BackgroundAutosave& write) {
    // The record goes with the journal, not on the main thread's later turn: a process ended
    // before that turn would leave a journal that no start lists.
    write.outcome =
        write_project_journal(write.journal, write.project, write.kept, write.id, write.info);
}

void finish_background_autosave(AutosaveTabs& tabs, BackgroundAutosave write,
                                const RecoverySession* session) {
    const std::optional<AutosaveTab> tab = find_tab(tabs, write.id);
    if (!tab) {
        // Closing the tab settled its work; the slot this write made again goes too.
        if (write.outcome && session) discard_recovery_slot(session->folder(), write.id);
        return;
    }
    // Reset whatever the outcome, because background_autosave_due refuses the tab for as long as
    // this is set.
    tab->autosave.background_write = false;
    if (!write.outcome) {
        log_write_failure(write.outcome.error());
        std::optional<history::Instant>& first = tab->edits.first_change_time;
        // The earlier mark wins: with 100 s from the write and 130 s from a newer edit, 100 s is
        // put back. The write's journal is dropped, and the next attempt opens the folder again
        // and lists its chunks afresh.
        if (write.first_change)
            first = first ? std::min(*first, *write.first_change) : write.first_change;
    } else if (!tab->edits.history.has_unsaved_changes()) {
        // The work was saved while the write ran, so the slot just written is out of date and is
        // removed. The tab keeps no journal and opens a new one when needed.
        if (session) discard_recovery_slot(session->folder(), write.id);
    } else {
        tab->autosave.journal = std::move(write.journal);
        // The start time is used because the journal holds the project as it was then, not as it
        // is now.
        tab->autosave.last_journal_write = write.started;
        tab->autosave.slot_written = true;
    }
    tabs.notify_changed();
}

void autosave_tick(AutosaveTabs& tabs, AutosaveRunner& runner, const RecoverySession* session,
                   const AutosaveTime& time, const AutosaveDelays& delays) {
    for (std::size_t i = 0; i < tabs.tab_count(); ++i) {
        // A tab whose write is still running is not due, so a tick starts no second background
        // write for it.
        if (auto write = start_background_autosave(tabs.tab(i), session, time, delays)) {
            runner.run(std::move(*write));
        }
    }
}

}  // namespace document
