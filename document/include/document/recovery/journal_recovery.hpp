#pragma once
// Offering the work that ended runs left behind and carrying out the user's answer: every
// listed journal opened as a new unsaved tab, or thrown away, or left for the next start. The
// editor implements `RecoveryEditor`; everything here runs on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/container/project_file_data.hpp"
#include "document/container/project_open_error.hpp"
#include "document/history/history.hpp"
#include "document/recovery/recovery_slots.hpp"
#include "document/recovery/tab_autosave.hpp"

namespace document {

// The buttons of the question, in order.
enum class RecoveryAnswer : std::uint8_t { open = 0, throw_away = 1, decide_later = 2 };

// The question about the slots of journals, in the interface language of the moment.
struct RecoveryQuestion {
    // "Unsaved work was found"
    std::string title;
    // "{app} closed before {name} was saved. Open what was kept?", the names joined by ", ".
    std::string message;
    // "Open", "Throw away", "Decide later"
    std::array<std::string, 3> buttons;
    // The slots asked about, in the order given.
    std::vector<RecoverySlot> slots;
};

// The question about the slots whose data is a journal folder ("<n>.journal"); none when no
// such slot is left. `app` is the application's display name.
std::optional<RecoveryQuestion> recovery_question(std::vector<RecoverySlot> slots,
                                                  std::string_view app);

// The answer of a chosen button index; none for a question closed without a choice or an
// index past the buttons.
std::optional<RecoveryAnswer> recovery_answer(std::optional<std::size_t> button);

// A recovered project, ready to become a tab.
struct RecoveredTab {
    // "{name} (recovered)" with the slot's name.
    std::string name;
    // The slot's original file; none when the work was never saved to a file.
    std::optional<std::filesystem::path> path;
    // The file data of the journal besides the project (the document left null).
    container::ProjectFileData kept;
    // One step "Opened" holding the recovered project, unsaved.
    history::History history;
};

// The slot's journal built into a tab: read by `read_autosave_journal`, its failure turned
// into the open error by `classify_project_open_error`; a document the model refuses is
// logged as "a project does not hold together: {}" under vantor_app::document and is TooLarge
// for one of the model's limits, else Damaged.
std::expected<RecoveredTab, container::DocumentOpenError> recover_slot(const RecoverySlot& slot);

// The editor, as the recovery uses it.
class RecoveryEditor {
  public:
    virtual ~RecoveryEditor() = default;
    // Shows the question; `answered` runs later on the main thread with the editor as it is
    // then (the one asked may be gone) and the chosen button's index, or none when the
    // question closed without a choice. It does not run when the editor is gone by then.
    virtual void ask(const RecoveryQuestion& question,
                     std::function<void(RecoveryEditor& editor, std::optional<std::size_t> button)>
                         answered) = 0;
    // Adds the tab after the others, journaling it at once as every unsaved new tab; gives its
    // index.
    virtual std::size_t add_recovered_tab(RecoveredTab tab) = 0;
    // `write_autosave` of the tab at `index`.
    virtual AutosaveAnswer write_autosave(std::size_t index) = 0;
    virtual void show_toast(std::string message) = 0;
};

// Carries out the answer for `slots`, in order. None and decide_later change nothing;
// throw_away removes every slot (`remove_recovered_slot`); open recovers each slot as a new
// tab and removes the old slot once the tab's own journal was written. A slot that fails is
// logged as "an autosave journal could not be read: {Damaged | Unreadable(reason) | OtherApp |
// TooLarge | Newer}" under vantor_app::editor, shown as a toast with the open error's message,
// and stays on disk; the other slots go on.
void recover_autosave_journal(RecoveryEditor& editor, std::optional<RecoveryAnswer> answer,
                              std::span<const RecoverySlot> slots);

// The start of the editor's first window: asks about the journal slots, when there are any,
// and carries out the answer when it comes.
void offer_recovery(RecoveryEditor& editor, std::vector<RecoverySlot> slots, std::string_view app);

}  // namespace document
