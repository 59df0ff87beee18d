/*
 * Offers the slots left by ended sessions in a single question and carries out the answer.
 * offer_recovery hands the editor the question with a callback; the button's index becomes an
 * answer, and then every slot is opened as a tab, removed or left alone. A slot's files go only
 * when the user discards them or when the recovered tab has a journal of its own.
 */
#include "document/recovery/journal_recovery.hpp"

#include <spdlog/spdlog.h>

#include "base/log.hpp"
#include "document/container/project_file_form.hpp"
#include "document/recovery/journal_read.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"

namespace document {
namespace {

using container::DocumentOpenError;

std::string joined_names(std::span<const RecoverySlot> slots) {
    std::string names;
    for (const RecoverySlot& slot : slots) {
        if (!names.empty()) names += ", ";
        names += slot.name;
    }
    return names;
}

// The open error's variant as the log names it.
std::string variant_name(const DocumentOpenError& error) {
    switch (error.kind) {
        case DocumentOpenError::Kind::Damaged:
            return "Damaged";
        case DocumentOpenError::Kind::Newer:
            return "Newer";
        case DocumentOpenError::Kind::OtherApp:
            return "OtherApp";
        case DocumentOpenError::Kind::TooLarge:
            return "TooLarge";
        case DocumentOpenError::Kind::Unreadable:
            return "Unreadable(" + error.reason + ")";
    }
    return "Damaged";
}

void open_slot(RecoveryEditor& editor, const RecoverySlot& slot) {
    auto tab = recover_slot(slot);
    // A slot that cannot be read is logged and shown to the user, but its files stay, and the
    // slots after it are still tried.
    if (!tab) {
        base::log_record(spdlog::level::warn, "vantor_app::editor",
                         "an autosave journal could not be read: " + variant_name(tab.error()));
        editor.show_toast(tab.error().message());
        return;
    }
    const std::size_t index = editor.add_recovered_tab(std::move(*tab));
    // The order matters: the old slot is deleted only after the new tab's journal is on disk. With
    // any other answer it stays, so the work is not left in memory alone.
    if (editor.write_autosave(index) == AutosaveAnswer::written) remove_recovered_slot(slot);
}

}  // namespace

std::optional<RecoveryQuestion> recovery_question(std::vector<RecoverySlot> slots,
                                                  std::string_view app) {
    // What is dropped here is neither offered nor deleted later, since the callback works on the
    // question's own list.
    std::erase_if(slots,
                  [](const RecoverySlot& slot) { return slot.data.extension() != ".journal"; });
    if (slots.empty()) return std::nullopt;
    const auto& texts = ui::app_texts;
    const std::string names = joined_names(slots);
    // The buttons must stay in the order of RecoveryAnswer's values, because recovery_answer casts
    // the button's index straight to that type.
    return RecoveryQuestion{std::string(texts(ui::AppText::recovery_title)),
                            ui::fill_placeholders(texts(ui::AppText::recovery_question),
                                                  {{"app", app}, {"name", names}}),
                            {std::string(texts(ui::AppText::recovery_open)),
                             std::string(texts(ui::AppText::recovery_discard)),
                             std::string(texts(ui::AppText::recovery_later))},
                            std::move(slots)};
}

std::optional<RecoveryAnswer> recovery_answer(std::optional<std::size_t> button) {
    // No button, or an index past the last answer, gives nullopt, which recover_autosave_journal
    // handles like a decision to wait.
    if (!button || *button > static_cast<std::size_t>(RecoveryAnswer::decide_later)) {
        return std::nullopt;
    }
    return static_cast<RecoveryAnswer>(*button);
}

// Two stages can refuse: reading the journal's files, and building a project from their data. Both
// errors are turned into DocumentOpenError so that open_slot can log and show them alike.
std::expected<RecoveredTab, DocumentOpenError> recover_slot(const RecoverySlot& slot) {
    auto data = read_autosave_journal(slot.data);
    if (!data)
        return std::unexpected(container::classify_project_open_error(std::move(data).error()));
    auto read = read_project(std::move(*data));
    if (!read) return std::unexpected(container::refused_document_error(read.error()));
    return RecoveredTab{
        ui::fill_placeholders(ui::app_texts(ui::AppText::recovered_name), {{"name", slot.name}}),
        slot.original, std::move(read->rest), history::History(std::move(read->project), false)};
}

void recover_autosave_journal(RecoveryEditor& editor, std::optional<RecoveryAnswer> answer,
                              std::span<const RecoverySlot> slots) {
    // An empty answer equals neither value, so like decide_later it falls through and leaves the
    // slots on disk for another start.
    if (answer == RecoveryAnswer::throw_away) {
        for (const RecoverySlot& slot : slots) remove_recovered_slot(slot);
    } else if (answer == RecoveryAnswer::open) {
        for (const RecoverySlot& slot : slots) open_slot(editor, slot);
    }
}

void offer_recovery(RecoveryEditor& editor, std::vector<RecoverySlot> slots, std::string_view app) {
    auto question = recovery_question(std::move(slots), app);
    if (!question) return;
    // The callback takes its own copy of the slots, because `question` is local and the answer may
    // arrive after this function has returned.
    editor.ask(*question, [slots = question->slots](RecoveryEditor& answering,
                                                    std::optional<std::size_t> button) {
        recover_autosave_journal(answering, recovery_answer(button), slots);
    });
}

}  // namespace document
