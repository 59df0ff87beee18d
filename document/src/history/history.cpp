/*
 * Holds the project's past and future states as a list of steps with one current position. Pushing
 * discards the steps after that position, and undo and redo just move it, handing back a cloned
 * project with the matching selection. The saved mark is an index into the same list, so code that
 * removes steps at the front has to shift it along with the position. Each step carries an
 * estimated weight, and the oldest are dropped when the sum exceeds the budget.
 */
#include "document/history/history.hpp"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace document::history {

// For a string label the view points into the label itself, so the label must outlive it.
std::string_view label_text(const StepLabel& label) {
    if (const auto* fixed = std::get_if<ui::AppText>(&label)) return ui::app_texts(*fixed);
    return std::get<std::string>(label);
}

History::History(Project project, bool saved, uint64_t memory_budget)
    : memory_budget_(memory_budget) {
    steps_.push_back({{}, {}, ui::AppText::history_opened, std::move(project), 0, last_serial_});
    if (saved) saved_step_ = 0;
}

void History::push_step(StepLabel label, Project project, Selection before, Selection after) {
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, steps_.end());
    if (saved_step_ && *saved_step_ > current_) saved_step_.reset();
    // After the erase, the last step is the current one, which the new project is weighed against.
    const uint64_t weight = estimate_step_weight(project, steps_.back().project);
    steps_.push_back({std::move(before), std::move(after), std::move(label), std::move(project),
                      weight, ++last_serial_});
    current_ = steps_.size() - 1;
    // Runs after current_ moves to the new step, because drop_oldest relies on current_ to know
    // what it may remove.
    enforce_budget();
}

void History::replace_current(Project project, Selection after) {
    assert(current_ >= 1);
    HistoryStep& step = steps_[current_];
    step.weight = estimate_step_weight(project, steps_[current_ - 1].project);
    step.project = std::move(project);
    step.selection_after = std::move(after);
    // The new serial makes a save of the earlier content miss this step in mark_saved_step.
    step.serial = ++last_serial_;
    if (saved_step_ == current_) saved_step_.reset();
    enforce_budget();
}

void History::drop_current() {
    assert(current_ >= 1 && current_ + 1 == steps_.size());
    steps_.pop_back();
    --current_;
    merge_time_.reset();
}

void History::replace_current_view(Project project) {
    steps_[current_].project = std::move(project);
}

void History::mark_saved_step(uint64_t serial) {
    const auto step = std::ranges::find(steps_, serial, &HistoryStep::serial);
    saved_step_ = step == steps_.end()
                      ? std::nullopt
                      : std::optional(static_cast<std::size_t>(step - steps_.begin()));
}

std::optional<RestoredStep> History::undo() {
    merge_time_.reset();
    if (current_ == 0) return std::nullopt;
    // Undo restores the selection from before the step being left, whereas redo uses the one after
    // the step being entered.
    Selection selection = steps_[current_].selection_before;
    --current_;
    return RestoredStep{clone_project(steps_[current_].project), std::move(selection)};
}

std::optional<RestoredStep> History::redo() {
    merge_time_.reset();
    if (current_ + 1 >= steps_.size()) return std::nullopt;
    ++current_;
    const HistoryStep& step = steps_[current_];
    return RestoredStep{clone_project(step.project), step.selection_after};
}

void History::enforce_budget() {
    for (;;) {
        const uint64_t total =
            std::accumulate(steps_.begin(), steps_.end(), uint64_t{0},
                            [](uint64_t sum, const HistoryStep& s) { return sum + s.weight; });
        if (total <= memory_budget_) return;
        if (!drop_oldest() || steps_.empty()) return;
    }
}

bool History::drop_oldest() {
    // The current step is never dropped, so a single step heavier than the budget stays.
    if (current_ == 0) return false;
    steps_.erase(steps_.begin());
    --current_;
    if (saved_step_)
        saved_step_ = *saved_step_ == 0 ? std::nullopt : std::optional(*saved_step_ - 1);
    return true;
}

}  // namespace document::history
