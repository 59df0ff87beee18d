/*
 * Presents the editor to the shell's start screen: starter goals, new project sizes, recent files,
 * samples, guides and a thumbnail reader. Each start card is built by pairing a constant table
 * here with a table kept elsewhere, matched by position alone, so reordering one side means
 * reordering the other. Clicks and opened files don't touch the editor directly; they are deferred
 * to the main editor window and run as named steps there. Recent files are the exception, read and
 * changed on the editor at once through its weak handle.
 */
#include "vantor_app/editor/window/document_app.hpp"

#include <array>

#include "platform/ui/window.hpp"
#include "shell/data_folder.hpp"
#include "shell/home/thumbnails.hpp"
#include "vantor_app/editor/documents/new_project_steps.hpp"
#include "vantor_app/editor/documents/recent_files.hpp"
#include "vantor_app/editor/documents/startup.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/views/sheets/openers.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"
#include "vantor_app/learn/sample_table.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;
using ui::AppText;

namespace {

// The parts of a goal's card that don't come from goal_row: search words and an icon path. Both
// are views, so they must point at text that lives as long as the program, as string literals do.
struct GoalLook {
    std::string_view keywords;  // English only
    std::string_view icon;
};

// In the order of the goals.
constexpr std::array<GoalLook, 7> goal_looks{{
    {"reels shorts tiktok vertical instagram social", "icons/smartphone.svg"},
    {"cut long recording remove parts razor", "icons/scissors.svg"},
    {"vacation travel montage transitions family", "icons/film.svg"},
    {"captions srt vtt subtitle burn in", "icons/captions.svg"},
    {"soundtrack text lower third ducking", "icons/music.svg"},
    {"upload 1080p 4k export render", "icons/monitor-play.svg"},
    {"photos pictures ken burns zoom", "icons/images.svg"},
}};

// In the order of the first five sequence presets.
constexpr std::array<std::string_view, 5> size_icons{
    "icons/monitor-play.svg", "icons/monitor-play.svg", "icons/smartphone.svg",
    "icons/smartphone.svg",   "icons/square.svg",
};

// Holds text ids rather than strings, so the words are looked up in the wanted language only when
// asked for.
struct TopicTexts {
    AppText title;
    AppText about;
};

// Indexed by the numeric value of LearnTopic, so the rows must keep that enum's order. A row too
// many fails to compile, but a missing one is silently filled with zero-valued ids, so add the row
// together with the topic.
constexpr std::array<TopicTexts, learn_topic_count> topic_texts{{
    {AppText::panel_media, AppText::panel_media_tip},
    {AppText::split_at_playhead, AppText::split_at_playhead_tip},
    {AppText::export_button, AppText::export_tip},
    {AppText::panel_titles, AppText::panel_titles_tip},
    {AppText::captions_track, AppText::captions_track_tip},
    {AppText::words, AppText::words_tip},
    {AppText::fx_color_basic, AppText::fx_color_basic_about},
    {AppText::size_and_position, AppText::size_and_position_tip},
    {AppText::panel_effects, AppText::panel_effects_tip},
    {AppText::speed, AppText::speed_tip},
    {AppText::ducking, AppText::ducking_amount_tip},
    {AppText::monitor_timeline, AppText::play_tip},
    {AppText::track_volume, AppText::workspace_sound_tip},
}};

// An action that hands `index` to `step` on the editor in the main window, after the current
// update; nothing once the window or the editor is gone.
template <auto step>
shell::home::StartAction hand_index(std::size_t index, std::string_view name) {
    // `step` is fixed at compile time and only `index` and `name` are stored. `name` is a view
    // copied into a closure that outlives this call, so pass a string literal, not a temporary
    // string.
    return pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
        [index, name](const pui::ClickEvent&, pui::Window&, pui::App& app) {
            // The window that was clicked is ignored; the step goes to the main editor window,
            // whichever window shows the card.
            defer_to_editor_window(
                app, std::nullopt, [index](EditorCx& cx) { step(cx, index); }, name);
        });
}

// Adapts the goal continuation to the (EditorCx&, std::size_t) form that hand_index calls. The
// index comes from goal_looks, 0 to 6, so narrowing it to eight bits loses nothing.
void start_goal(EditorCx& cx, std::size_t index) {
    run_editor_continuation_start_goal(cx, static_cast<std::uint8_t>(index));
}

}  // namespace

std::string EditorDocumentApp::icon() const {
    return "icons/clapperboard.svg";
}

pui::Hsla EditorDocumentApp::colour() const {
    return pui::hsla(0.7106741f, 1.f, 0.6509804f, 1.f);
}

std::string EditorDocumentApp::tagline() const {
    return std::string(ui::app_texts(AppText::app_category));
}

// The loop index does three jobs: it picks the row by casting to StarterGoal, picks the look, and
// is what the click hands on. For i = 1 the card has the scissors icon, the texts of the goal with
// value 1, and a click that starts goal 1.
std::vector<shell::home::StartEntry> EditorDocumentApp::goals() const {
    std::vector<shell::home::StartEntry> entries;
    entries.reserve(goal_looks.size());
    for (std::size_t i = 0; i < goal_looks.size(); ++i) {
        const GoalRow& row = goal_row(static_cast<StarterGoal>(i));
        entries.push_back({std::string(row.id), std::string(ui::app_texts(row.title)),
                           std::string(ui::app_texts(row.about)),
                           std::string(goal_looks[i].keywords), std::string(goal_looks[i].icon),
                           hand_index<start_goal>(i, "run_editor_continuation_start_goal")});
    }
    return entries;
}

// The icon table sets how many cards there are, so presets after the fifth get none.
// sequence_presets() must hold at least five entries, because it is indexed without a check. The
// search words are left empty.
std::vector<shell::home::StartEntry> EditorDocumentApp::new_project_sizes() const {
    std::vector<shell::home::StartEntry> entries;
    entries.reserve(size_icons.size());
    for (std::size_t i = 0; i < size_icons.size(); ++i) {
        // For i = 4 this is the fifth preset, shown with the square icon, and a click passes 4 on
        // as the preset's index.
        const SequencePreset& preset = sequence_presets()[i];
        entries.push_back({std::string(preset.id),
                           std::string(ui::app_texts(preset.label)),
                           format_sequence_summary(preset.size, preset.rate),
                           {},
                           std::string(size_icons[i]),
                           hand_index<run_editor_continuation_new_project_of_size>(
                               i, "run_editor_continuation_new_project_of_size")});
    }
    return entries;
}

// No index is needed here, so on_new_project is handed over directly instead of through
// hand_index.
shell::home::StartAction EditorDocumentApp::custom_size_action() const {
    return pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
        [](const pui::ClickEvent&, pui::Window&, pui::App& app) {
            defer_to_editor_window(app, std::nullopt, sheets::on_new_project,
                                   "run_editor_continuation_open_sequence_sheet");
        });
}

std::optional<std::string> EditorDocumentApp::custom_size_label() const {
    return std::string(ui::app_texts(AppText::custom_format));
}

// Returns a copy of the list, so the caller may keep it while the editor changes its own. With no
// editor the list is empty.
std::vector<std::filesystem::path> EditorDocumentApp::recent_files(pui::App& app) const {
    const auto global = editor_window_global(app);
    // Folds two cases into one empty value: no editor was ever registered, or the weak handle no
    // longer leads to one.
    const auto editor = global ? global->editor.upgrade() : std::nullopt;
    if (!editor) return {};
    return app.read(*editor).recent_files.paths;
}

// Changes the list in memory, writes that list to the data folder, then notifies. Storing before
// forgetting would write the path back to disk. Without an editor nothing is changed or stored.
void EditorDocumentApp::forget_recent_file(const std::filesystem::path& path, pui::App& app) {
    const auto global = editor_window_global(app);
    if (!global) return;
    (void)global->editor.update(app, [&](Editor& editor, pui::Context<Editor>& cx) {
        forget_recent_path(editor.recent_files, path);
        store_recent_files(editor.recent_files, shell::data_folder());
        cx.notify();
    });
}

// The step runs after this call has returned, so the paths are moved into the closure instead of
// being referred to.
void EditorDocumentApp::open_files(std::vector<std::filesystem::path> paths, pui::Window&,
                                   pui::App& app) {
    defer_to_editor_window(
        app, std::nullopt,
        [paths = std::move(paths)](EditorCx& cx) { open_system_paths(cx, paths); },
        "run_editor_continuation_open_dropped_file");
}

std::vector<shell::home::SampleProject> EditorDocumentApp::samples() const {
    return learn::sample_projects();
}

std::vector<shell::learn::LearnGuide> EditorDocumentApp::guides() const {
    return learn::learn_guides();
}

shell::ThumbnailLoader EditorDocumentApp::thumbnail_loader() const {
    return &shell::home::read_project_thumbnail;
}

// The instance is made on the first call and shared by all later ones; C++ guarantees that a local
// static is initialised only once.
std::shared_ptr<shell::DocumentApp> editor_document_app() {
    static const auto instance = std::make_shared<EditorDocumentApp>();
    return instance;
}

// The topic's value indexes the table without a check, so it must be below learn_topic_count. The
// language comes from the caller, unlike the card texts above, which name none.
std::pair<std::string_view, std::string_view> learn_topic_texts(LearnTopic topic,
                                                                ui::UiLanguage language) {
    const TopicTexts& texts = topic_texts[static_cast<std::size_t>(topic)];
    return {ui::app_texts.text(texts.title, language), ui::app_texts.text(texts.about, language)};
}

}  // namespace vantor_app::editor
