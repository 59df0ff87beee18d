#pragma once
// An editor stand-in for the autosave and recovery tests: open tabs with their edits and
// autosave records, and a live recovery session in a scratch folder.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/history/commit.hpp"
#include "document/recovery/journal_recovery.hpp"
#include "document/recovery/recovery_session.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "project_fixture.hpp"

namespace document::testing {

inline history::Instant at_seconds(std::int64_t s) {
    return history::Instant{s, 0};
}

struct FakeTab {
    std::uint32_t id;
    std::string name;
    std::optional<std::filesystem::path> path;
    container::ProjectFileData kept;
    history::DocumentEdits edits;
    TabAutosave autosave;
};

// A saved tab holding a new project.
inline FakeTab saved_tab(std::uint32_t id, std::string name = "Film.vproj") {
    return FakeTab{id,
                   std::move(name),
                   std::nullopt,
                   {},
                   history::DocumentEdits(history::History(new_project(), true)),
                   {}};
}

// Adds a clip to the tab's project and commits it at `when`.
inline void edit(FakeTab& tab, history::Instant when = at_seconds(0)) {
    Project p = clone_project(tab.edits.history.current_document());
    add_clip(p, track_mut(p, 0, 0));
    history::commit_history_step(tab.edits, ui::AppText::step_add_clip, std::move(p), {}, when);
}

class FakeTabs : public AutosaveTabs {
  public:
    // A deque, so that tabs stay where they are while others are added.
    std::deque<FakeTab> tabs;
    int notified = 0;

    std::size_t tab_count() const override { return tabs.size(); }
    AutosaveTab tab(std::size_t index) override {
        FakeTab& t = tabs.at(index);
        return AutosaveTab{t.id, t.name, t.path, t.kept, t.edits, t.autosave};
    }
    void notify_changed() override { ++notified; }
};

// The editor as the recovery sees it: recovered tabs are added and journaled into `session`
// at once, the question waits in `answer` until the test answers it.
class FakeRecoveryEditor : public FakeTabs, public RecoveryEditor {
  public:
    explicit FakeRecoveryEditor(const RecoverySession* session) : session_(session) {}

    std::optional<RecoveryQuestion> asked;
    std::function<void(RecoveryEditor&, std::optional<std::size_t>)> answered;
    void answer(std::optional<std::size_t> button) { answered(*this, button); }
    std::vector<std::string> toasts;
    // When set, journaling a tab fails.
    bool journals_fail = false;

    void ask(const RecoveryQuestion& question,
             std::function<void(RecoveryEditor&, std::optional<std::size_t>)> on_answer) override {
        asked = question;
        answered = std::move(on_answer);
    }
    std::size_t add_recovered_tab(RecoveredTab tab) override {
        tabs.push_back(FakeTab{next_id_++,
                               std::move(tab.name),
                               std::move(tab.path),
                               std::move(tab.kept),
                               history::DocumentEdits(std::move(tab.history)),
                               {}});
        write_autosave(tabs.size() - 1);
        return tabs.size() - 1;
    }
    AutosaveAnswer write_autosave(std::size_t index) override {
        if (journals_fail) return AutosaveAnswer::failed;
        return document::write_autosave(*this, index, session_, autosave_time_now());
    }
    void show_toast(std::string message) override { toasts.push_back(std::move(message)); }

  private:
    const RecoverySession* session_;
    std::uint32_t next_id_ = 1;
};

// A live session in a scratch folder.
struct LiveSession {
    base::test::ScratchDir scratch;
    RecoveryStart start = start_recovery_session(scratch / "recovery");
    const RecoverySession* session = start.session ? &*start.session : nullptr;

    std::filesystem::path folder() const { return session->folder(); }
    std::filesystem::path journal(std::uint32_t n) const {
        return folder() / (std::to_string(n) + ".journal");
    }
    std::filesystem::path info(std::uint32_t n) const {
        return folder() / (std::to_string(n) + ".json");
    }
};

}  // namespace document::testing
