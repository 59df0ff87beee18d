#include "vantor_app/learn/guide_demo.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "base/log.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/sample_copy.hpp"
#include "vantor_app/editor/commands/guide.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/views/coach_mark.hpp"
#include "vantor_app/learn/practice_tab.hpp"

namespace vantor_app::learn {

namespace pui = platform::ui;

namespace {

constexpr auto kCheckEvery = std::chrono::milliseconds(50);
constexpr int kChecks = 100;

// The document application's sample with the id, or none.
std::optional<shell::home::SampleProject> find_sample(std::string_view id, pui::App& app) {
    const auto opener = shell::app_hooks(app)->document_opener();
    if (!opener) return std::nullopt;
    for (shell::home::SampleProject& sample : opener->samples())
        if (sample.id == id) return std::move(sample);
    return std::nullopt;
}

// Readies the editor for the demo's guide and points the coach mark at its control.
void start_demo_tour(editor::EditorCx& cx, const GuideDemo& demo) {
    editor::start_tour(cx, {[preparation = demo.prepare](editor::EditorCx& editor_cx) {
                                editor::prepare_for_guide(editor_cx, preparation);
                            },
                            [demo](ui::UiLanguage language) {
                                return std::pair{
                                    std::string(ui::app_texts.text(demo.hint_title, language)),
                                    std::string(ui::app_texts.text(demo.hint_text, language))};
                            },
                            std::string(demo.target)});
}

}  // namespace

pui::Task<> guide_demo_task(DemoWait wait, pui::AsyncApp app) {
    for (int check = 1; check <= kChecks; ++check) {
        co_await app.timer(kCheckEvery);
        const auto count = app.update([&](pui::App& a) { return wait.open_projects(a); });
        if (!count || !*count) co_return;
        if (**count > wait.before || check == kChecks) break;
    }
    (void)app.update([&](pui::App& a) { wait.start_mark(a); });
}

void open_sample_project(const GuideDemo& demo, pui::Window& window, pui::App& app) {
    const auto target = editor::editor_window_global(app);
    if (!target) return;
    const auto editor = target->editor.upgrade();
    if (!editor) return;
    const std::size_t before = app.read(*editor).tabs.size();

    const std::optional<shell::home::SampleProject> sample = find_sample(demo.sample, app);
    if (!sample) {
        base::log_record(spdlog::level::warn, "shell::learn",
                         fmt::format("no sample {}", demo.sample));
    } else if (const auto samples = shell::home::samples_folder()) {
        if (const auto tab = practice_tab(app.read(*editor), *sample, *samples)) {
            editor::defer_to_editor_window(
                app, target,
                [demo, tab = *tab](editor::EditorCx& cx) {
                    if (const auto index = cx.editor.tab_index(tab))
                        editor::activate_tab(cx, *index);
                    start_demo_tour(cx, demo);
                },
                "guide demo");
            return;
        }
    }
    if (sample) shell::home::copy_sample_project(*sample, window, app);

    DemoWait wait;
    wait.before = before;
    wait.open_projects = [weak = target->editor,
                          window = target->window](pui::App& a) -> std::optional<std::size_t> {
        const auto alive = weak.upgrade();
        const auto open = a.windows();
        if (!alive || std::find(open.begin(), open.end(), window) == open.end())
            return std::nullopt;
        return a.read(*alive).tabs.size();
    };
    wait.start_mark = [demo, target](pui::App& a) {
        editor::defer_to_editor_window(
            a, target, [demo](editor::EditorCx& cx) { start_demo_tour(cx, demo); }, "guide demo");
    };
    app.spawn([wait = std::move(wait)](pui::AsyncApp async) mutable {
           return guide_demo_task(std::move(wait), std::move(async));
       })
        .detach();
}

shell::learn::GuideAction guide_action(const GuideDemo& demo) {
    return std::make_shared<const std::function<void(pui::Window&, pui::App&)>>(
        [demo](pui::Window& window, pui::App& app) { open_sample_project(demo, window, app); });
}

}  // namespace vantor_app::learn
