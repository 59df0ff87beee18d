#pragma once
// The linear undo history of one open project: whole-project snapshots that share their
// unchanged records, a current step, the step that is on disk, and a memory budget on the
// steps' estimated weight (what each snapshot does not share with the one before it) that drops
// the oldest steps. Each step carries a serial, so that a save can name the step it wrote
// while edits go on. Main thread only.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/history/selection.hpp"
#include "document/history/step_weight.hpp"
#include "document/project.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::history {

// A reading of the monotonic clock.
struct Instant {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;

    friend auto operator<=>(const Instant&, const Instant&) = default;
};

// A fixed text of the program, shown in the interface language of the moment, or an owned text.
using StepLabel = std::variant<ui::AppText, std::string>;

// The label in the current interface language.
std::string_view label_text(const StepLabel& label);

struct HistoryStep {
    // Restored when the step is undone.
    Selection selection_before;
    // Restored when the step is redone.
    Selection selection_after;
    StepLabel label;
    // The project after the step's edit.
    Project project;
    // estimate_step_weight of the snapshot against the one of the step before it when the step
    // was made; 0 for the first step of a new history.
    uint64_t weight = 0;
    // Given when the step is made and again when its project is replaced; never given twice in
    // one history.
    uint64_t serial = 0;
};

// A project and the selection to install, returned by undo and redo.
struct RestoredStep {
    Project project;
    Selection selection;
};

inline constexpr uint64_t default_memory_budget = uint64_t{1} << 31;

class History {
  public:
    // One step "Opened" with empty selections, weight 0, serial 1, current; saved when `saved`
    // is set (a project read from a file, or a new one), else unsaved (work restored from a
    // journal).
    History(Project project, bool saved, uint64_t memory_budget = default_memory_budget);

    // Drops the redo tail (and a saved step inside it), appends the step with its weight and a
    // new serial, makes it current and enforces the budget.
    void push_step(StepLabel label, Project project, Selection before, Selection after);

    // Requires a current step after the first. Replaces its project and selection_after,
    // recomputes its weight and gives it a new serial; the label and selection_before stay. A
    // saved current step is no longer saved. Enforces the budget.
    void replace_current(Project project, Selection after);

    // Requires a current step after the first and no step after it. Removes it: the step before
    // is current again (and saved again when it was the one on disk), and the merge time is
    // cleared.
    void drop_current();

    // Puts a project that differs from the current step's only in what it shows (its active
    // sequence) in place of that step's project, at any step: no step is added, and the label,
    // selections, weight, serial and saved mark stay, so a tab that was clean stays clean.
    void replace_current_view(Project project);

    // Clears the merge time; none at the first step. Otherwise steps back and returns the new
    // current project with the undone step's selection_before.
    std::optional<RestoredStep> undo();
    // Clears the merge time; none at the last step. Otherwise steps forward and returns the new
    // current project with its selection_after.
    std::optional<RestoredStep> redo();

    const Project& current_document() const { return steps_[current_].project; }

    const std::vector<HistoryStep>& steps() const { return steps_; }
    std::size_t current() const { return current_; }
    std::optional<std::size_t> saved_step() const { return saved_step_; }
    uint64_t memory_budget() const { return memory_budget_; }

    uint64_t current_serial() const { return steps_[current_].serial; }
    // After a save of the step that had `serial` when the save took its snapshot: that step is
    // the one on disk, wherever it stands now; no step is when it was dropped, cut off with the
    // redo tail or replaced meanwhile.
    void mark_saved_step(uint64_t serial);
    bool has_unsaved_changes() const { return saved_step_ != current_; }

    // The time of the last merging commit; none after any other commit, undo and redo.
    std::optional<Instant> merge_time() const { return merge_time_; }
    void set_merge_time(std::optional<Instant> time) { merge_time_ = time; }

  private:
    // While the weights exceed the budget, drops the oldest step; the current step stays.
    void enforce_budget();
    // Removes step 0 unless it is current, shifting current and saved_step down.
    bool drop_oldest();

    std::optional<std::size_t> saved_step_;
    std::vector<HistoryStep> steps_;
    std::optional<Instant> merge_time_;
    std::size_t current_ = 0;
    uint64_t memory_budget_;
    uint64_t last_serial_ = 1;
};

}  // namespace document::history
