#pragma once
// The editor window with a scratch data folder, and the small steps the open, save and unsaved
// tests take: an edit, the toast shown, answering the panels and questions.

#include <deque>
#include <optional>
#include <string>

#include "editor_window_fixture.hpp"
#include "shell/data_folder.hpp"
#include "ui/theme/toast.hpp"

namespace vantor_app::editor::testing {

struct FilesWindow {
    // `seed` draws the order in which background jobs run.
    explicit FilesWindow(std::uint64_t seed = 0) : w({}, false, seed) {
        // The program's start-up makes the data folder.
        std::filesystem::create_directories(*shell::data_folder());
        w.test.platform().set_prompt_responder([this](const platform::ui::PromptRequest& r) {
            questions.push_back(r.message);
            std::optional<std::size_t> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
    }

    // Renames the first sequence of the tab: a change of its project, reported to the editor.
    void edit(DocumentId id) {
        w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            document::Project p = tab.project();
            auto& sequence = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
            sequence.name += "+";
            document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {},
                                                   cx.now());
            cx.document_changed(id);
        });
    }

    std::string toast() {
        const auto* host = w.app().try_global<ui::ToastHost>();
        return host && host->current ? host->current->message : std::string();
    }

    const OpenDocument* tab(DocumentId id) {
        for (const OpenDocument& t : w.editor().tabs)
            if (t.document_id == id) return &t;
        return nullptr;
    }

    // Answers the oldest save panel with the path and lets everything run.
    void choose_new_path(std::optional<std::filesystem::path> path) {
        ASSERT_TRUE(w.test.platform().answer_new_path_panel(std::move(path)));
        w.test.run_until_parked();
    }

    ScopedDataHome data;
    EditorWindow w;
    // The answers the next questions get, in order; none dismisses.
    std::deque<std::optional<std::size_t>> answers;
    std::vector<std::string> questions;
};

}  // namespace vantor_app::editor::testing
