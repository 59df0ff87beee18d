/*
 * Asks whether an existing file may be replaced when the path to be written differs from the one
 * chosen. The question is put up inside an app update, and the coroutine awaits the reply only
 * after that update has returned.
 */
#include "vantor_app/editor/state/replace_question.hpp"

#include <optional>
#include <utility>

#include "platform/ui/app.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/save_paths.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

pui::Task<bool> may_replace(pui::AsyncApp async, EditorWindowGlobal target,
                            std::filesystem::path chosen, std::filesystem::path path) {
    if (!asks_before_replacing(chosen, path)) co_return true;
    // The panel asked about the name the user typed, not this one.
    std::optional<pui::Pending<std::optional<std::size_t>>> question;
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("replace_question", target, [&](EditorCx& cx) {
            question.emplace(cx.ask(cx.app(), ai::replace_file_question(path)));
        })(app);
    });
    // The question stays empty when the callback did not run; with nobody asked, the answer is no.
    if (!question) co_return false;
    const std::optional<std::size_t> reply = co_await std::move(*question);
    // Only the first answer means yes; any other answer, or none, keeps the file.
    co_return reply == std::size_t{0};
}

}  // namespace vantor_app::editor
