/*
 * Builds the menu bar as plain data and hands it to the platform. The editor's menus come from
 * constant tables of action names, and a row appears only if the action registry can build its
 * action, so the bar follows what is registered. The application, View and Window menus are put
 * together in code, since they need the shell's own actions and the current appearance or AI
 * state.
 */
#include "shell/menus/app_menus.hpp"

#include <memory>
#include <optional>
#include <string>

#include "shell/actions.hpp"
#include "shell/ai/ai_texts.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/menus/menu_texts.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/appearance.hpp"

namespace shell {
namespace {

namespace kit = platform::kit;
namespace pui = platform::ui;
using ui::AppText;

// One row of an editor menu: an action by name and its label in the application's catalogue,
// or (shell_label) the shell's "Close"; an empty name is a separator.
struct EditorRow {
    // A name the registry does not know drops its row without a message, so the spelling matters.
    std::string_view action;
    // Not read when the row is a separator or `shell_label` is set.
    AppText label{};
    bool shell_label = false;
};
// A value-initialised row has an empty name, which is what editor_items takes for a separator.
constexpr EditorRow separator{};

// The close row is the shell's own: it has no catalogue label, and its prefix keeps it out of
// editor_menu_action_names.
constexpr EditorRow file_rows[]{
    {"vantor::NewProject", AppText::new_project},
    {"vantor::NewSequence", AppText::new_sequence},
    {"vantor::ShowStart", AppText::start_screen},
    {"vantor::Open", AppText::open_ellipsis},
    {"vantor::OpenDemo", AppText::open_demo},
    separator,
    {"vantor::Import", AppText::import_media},
    {"vantor::ImportTimeline", AppText::import_timeline},
    {"vantor::Relink", AppText::find_missing},
    separator,
    {"shell::CloseDocument", {}, true},
    {"vantor::Save", AppText::save},
    {"vantor::SaveAs", AppText::save_as},
    separator,
    {"vantor::Export", AppText::export_button},
    {"vantor::ExportFrame", AppText::save_frame},
    {"vantor::ExportTimeline", AppText::export_timeline},
    {"vantor::ExportPremiereXml", AppText::export_timeline_premiere},
    {"vantor::ShowQueue", AppText::export_queue},
};
constexpr EditorRow edit_rows[]{
    {"vantor::Undo", AppText::undo},
    {"vantor::Redo", AppText::redo},
    separator,
    {"vantor::Cut", AppText::cut},
    {"vantor::Copy", AppText::copy},
    {"vantor::Paste", AppText::paste},
    {"vantor::PasteAttributes", AppText::paste_settings},
    {"vantor::Duplicate", AppText::duplicate},
    separator,
    {"vantor::Delete", AppText::delete_selected},
    {"vantor::RippleDelete", AppText::delete_close_gap},
    separator,
    {"vantor::SelectAll", AppText::select_all},
    {"vantor::Deselect", AppText::select_none},
};
constexpr EditorRow clip_rows[]{
    {"vantor::SplitAtPlayhead", AppText::split_at_playhead},
    {"vantor::SplitAllTracks", AppText::split_all_tracks},
    {"vantor::SpeedDialog", AppText::speed_ellipsis},
    {"vantor::FreezeFrame", AppText::freeze_frame},
    separator,
    {"vantor::ToggleLink", AppText::link_unlink},
    {"vantor::ToggleEnabled", AppText::toggle_clip_enabled},
    {"vantor::Nest", AppText::nest},
    {"vantor::DetectScenes", AppText::scene_cuts},
    separator,
    {"vantor::Normalize", AppText::max_loudness},
    {"vantor::MatchLoudness", AppText::equal_loudness},
    separator,
    {"vantor::CopyColour", AppText::copy_colour},
    {"vantor::ResetColour", AppText::reset_colour},
    {"vantor::LoadLut", AppText::use_colour_file},
};
// editor_items compares the names of the last two rows to set their check marks, so a rename has
// to be made there too.
constexpr EditorRow sequence_rows[]{
    {"vantor::SequenceSettings", AppText::sequence_settings},
    separator,
    {"vantor::InsertEdit", AppText::insert},
    {"vantor::OverwriteEdit", AppText::overwrite},
    {"vantor::Lift", AppText::lift_tip_title},
    {"vantor::Extract", AppText::extract_tip_title},
    {"vantor::RippleStart", AppText::trim_start_to_playhead},
    {"vantor::RippleEnd", AppText::trim_end_to_playhead},
    {"vantor::ExtendEdit", AppText::move_cut_to_playhead},
    separator,
    {"vantor::MarkIn", AppText::mark_in},
    {"vantor::MarkOut", AppText::mark_out},
    {"vantor::MarkClip", AppText::mark_clip},
    {"vantor::ClearInOut", AppText::clear_in_out},
    {"vantor::AddMarker", AppText::add_marker},
    separator,
    {"vantor::DefaultTransition", AppText::add_default_transition},
    {"vantor::DefaultAudioTransition", AppText::add_sound_crossfade},
    separator,
    {"vantor::AddVideoTrack", AppText::add_video_track},
    {"vantor::AddAudioTrack", AppText::add_sound_track},
    separator,
    {"vantor::ToggleSnap", AppText::snap},
    {"vantor::ToggleLinked", AppText::linked_selection},
};
constexpr EditorRow titles_rows[]{
    {"vantor::NewTitle", AppText::new_title},
    {"vantor::NewMatte", AppText::colour_clip},
    {"vantor::NewAdjustment", AppText::adjustment_clip},
    separator,
    {"vantor::AddCaption", AppText::add_caption},
    {"vantor::Transcribe", AppText::transcribe},
    {"vantor::ImportCaptions", AppText::import_captions},
    {"vantor::ExportCaptions", AppText::export_captions},
    {"vantor::ClearCaptions", AppText::delete_all_captions},
};
constexpr EditorRow playback_rows[]{
    {"vantor::PlayPause", AppText::play},
    {"vantor::ShuttleBack", AppText::play_backwards},
    {"vantor::ShuttleStop", AppText::stop},
    {"vantor::ShuttleForward", AppText::play_forwards},
    separator,
    {"vantor::StepBack", AppText::previous_frame},
    {"vantor::StepForward", AppText::next_frame},
    {"vantor::PrevEdit", AppText::previous_cut},
    {"vantor::NextEdit", AppText::next_cut},
    {"vantor::GoStart", AppText::go_to_start},
    {"vantor::GoEnd", AppText::go_to_end},
    {"vantor::GoIn", AppText::go_to_in},
    {"vantor::GoOut", AppText::go_to_out},
    separator,
    {"vantor::ToggleLoop", AppText::play_loop},
};
// Stands apart from `editor_menus`, because view_menu adds entries of its own below these rows.
// editor_menu_action_names therefore has to add this table by itself.
constexpr EditorRow view_rows[]{
    {"vantor::WorkspaceEdit", AppText::workspace_edit},
    {"vantor::WorkspaceColour", AppText::workspace_colour},
    {"vantor::WorkspaceAudio", AppText::workspace_sound},
    {"vantor::WorkspaceCaptions", AppText::workspace_captions},
    separator,
    {"vantor::ZoomIn", AppText::zoom_in},
    {"vantor::ZoomOut", AppText::zoom_out},
    {"vantor::ZoomFit", AppText::zoom_to_fit},
    {"vantor::ToggleSafeAreas", AppText::safe_areas},
    {"vantor::FullScreen", AppText::full_screen},
};

struct EditorMenu {
    std::optional<AppText> title;  // none: the shell's "File" or "View"
    // Read only while `title` is empty.
    MenuText shell_title = MenuText::file;
    // Refers to the table without owning it; the tables live as long as the program.
    std::span<const EditorRow> rows;
};

// The order here is the order in the menu bar. A table that is not listed is neither shown nor
// reported, apart from `view_rows`.
const EditorMenu editor_menus[]{
    {std::nullopt, MenuText::file, file_rows},
    {AppText::menu_edit, {}, edit_rows},
    {AppText::menu_clip, {}, clip_rows},
    {AppText::menu_sequence, {}, sequence_rows},
    {AppText::menu_titles_captions, {}, titles_rows},
    {AppText::menu_playback, {}, playback_rows},
};

kit::MenuItem action_item(std::string label, std::unique_ptr<pui::Action> action,
                          bool checked = false) {
    return kit::MenuAction{std::move(label), std::move(action), checked};
}

template <class A>
kit::MenuItem shell_item(MenuText label, A action = {}) {
    // The label comes from the shell's texts and the action is of type A, so no registry lookup is
    // needed and the item is always there.
    return action_item(std::string(menu_texts(label)), std::make_unique<A>(std::move(action)));
}

// The rows whose actions are registered; separators stay where the table has them.
std::vector<kit::MenuItem> editor_items(std::span<const EditorRow> rows,
                                        const Preferences& preferences) {
    std::vector<kit::MenuItem> items;
    for (const EditorRow& row : rows) {
        // A separator is kept even if every row next to it is dropped, so the result can consist
        // of separators alone; has_action_item is there for that case.
        if (row.action.empty()) {
            items.emplace_back(kit::MenuSeparator{});
            continue;
        }
        auto action = pui::action_registry().build(row.action, "null");
        if (!action) continue;
        // Only these two rows have a state to show. Both read the preferences as they were when
        // app_menus began.
        const bool checked = (row.action == "vantor::ToggleSnap" && preferences.snap) ||
                             (row.action == "vantor::ToggleLinked" && preferences.linked);
        std::string label(row.shell_label ? menu_texts(MenuText::close) : ui::app_texts(row.label));
        items.push_back(action_item(std::move(label), std::move(*action), checked));
    }
    return items;
}

bool has_action_item(const std::vector<kit::MenuItem>& items) {
    for (const kit::MenuItem& item : items) {
        if (std::holds_alternative<kit::MenuAction>(item.entry)) return true;
        // An action at any depth counts, so a submenu is searched in the same way; one that holds
        // only separators does not count.
        if (const auto* sub = std::get_if<kit::Submenu>(&item.entry); sub && has_action_item(sub->items))
            return true;
    }
    return false;
}

std::string with_app(MenuText key) {
    // The text carries a placeholder named app, so each language can put the name where it
    // belongs.
    return ui::fill_placeholders(menu_texts(key), {{"app", app_identity().display_name}});
}

// Services, Hide Others and Show All are the desktop's on other systems; here there are none.
kit::Menu application_menu() {
    std::vector<kit::MenuItem> items;
    // About, Hide and Quit name the application in their labels and so go through with_app; the
    // other rows have fixed shell texts.
    items.push_back(action_item(with_app(MenuText::about), std::make_unique<About>()));
    items.push_back(shell_item<OpenSettings>(MenuText::settings));
    items.push_back(shell_item<CheckForUpdates>(MenuText::check_updates));
    items.push_back(shell_item<ContactSupport>(MenuText::contact_support));
    items.emplace_back(kit::MenuSeparator{});
    items.push_back(action_item(with_app(MenuText::hide), std::make_unique<Hide>()));
    items.emplace_back(kit::MenuSeparator{});
    items.push_back(action_item(with_app(MenuText::quit), std::make_unique<Quit>()));
    return {std::string(app_identity().display_name), std::move(items)};
}

kit::MenuItem appearance_submenu(ui::Appearance current) {
    std::vector<kit::MenuItem> items;
    const std::pair<ui::Appearance, MenuText> choices[]{{ui::Appearance::System, MenuText::system},
                                                        {ui::Appearance::Light, MenuText::light},
                                                        {ui::Appearance::Dark, MenuText::dark}};
    // At most one choice is checked, the one equal to `current`; each carries its own value in its
    // action.
    for (const auto& [value, label] : choices)
        items.push_back(action_item(std::string(menu_texts(label)),
                                    std::make_unique<SetAppearance>(value), value == current));
    return kit::Submenu{std::string(menu_texts(MenuText::appearance)), std::move(items)};
}

kit::Menu view_menu(pui::App& app, const Preferences& preferences) {
    // These rows may all be missing, but the menu is never empty: the appearance submenu below is
    // added every time.
    std::vector<kit::MenuItem> items = editor_items(view_rows, preferences);
    items.emplace_back(kit::MenuSeparator{});
    // Without a stored setting the pointer is null and System is shown as chosen.
    const ui::AppearanceSetting* setting = app.try_global<ui::AppearanceSetting>();
    items.push_back(appearance_submenu(setting ? setting->appearance : ui::Appearance::System));
    // Separator and submenu are added together, so no stray line is left at the end when there is
    // no session.
    if (ai::has_ai_session(app)) {
        using ai::AiText;
        items.emplace_back(kit::MenuSeparator{});
        std::vector<kit::MenuItem> entries;
        // The label says what a click will do, not the present state: while the connection is on,
        // it offers to turn it off.
        const AiText first = ai::ai_connect_is_on(app) ? AiText::turn_off : AiText::turn_on;
        entries.push_back(action_item(std::string(ai::ai_texts(first)),
                                      std::make_unique<ToggleAiConnect>()));
        entries.push_back(action_item(std::string(ai::ai_texts(AiText::settings)),
                                      std::make_unique<AiConnectSettings>()));
        items.push_back(
            kit::Submenu{std::string(ai::ai_texts(AiText::title)), std::move(entries)});
    }
    return {std::string(menu_texts(MenuText::view)), std::move(items)};
}

kit::Menu window_menu() {
    std::vector<kit::MenuItem> items;
    items.push_back(shell_item<Minimize>(MenuText::minimize));
    items.push_back(shell_item<ZoomWindow>(MenuText::zoom));
    return {std::string(menu_texts(MenuText::window)), std::move(items)};
}

}  // namespace

// Lists what the tables name, registered or not, in table order with the View rows last. The views
// point at string literals and stay valid for the whole run.
std::vector<std::string_view> editor_menu_action_names() {
    std::vector<std::string_view> names;
    auto add = [&](std::span<const EditorRow> rows) {
        for (const EditorRow& row : rows)
            if (row.action.starts_with("vantor::")) names.push_back(row.action);
    };
    for (const EditorMenu& menu : editor_menus) add(menu.rows);
    add(view_rows);
    return names;
}

std::vector<kit::Menu> app_menus(pui::App& app) {
    // Read once for all menus, so that their check marks agree.
    const Preferences preferences = Preferences::global_or_default(app);
    std::vector<kit::Menu> menus;
    menus.push_back(application_menu());
    for (const EditorMenu& menu : editor_menus) {
        std::vector<kit::MenuItem> items = editor_items(menu.rows, preferences);
        // A menu without a single usable action is left out. With none of the tables' actions
        // registered, only the application, View and Window menus remain.
        if (!has_action_item(items)) continue;
        std::string title(menu.title ? ui::app_texts(*menu.title) : menu_texts(menu.shell_title));
        menus.push_back({std::move(title), std::move(items)});
    }
    menus.push_back(view_menu(app, preferences));
    menus.push_back(window_menu());
    return menus;
}

// Labels and check marks are fixed when the menus are built, so this has to run again after a
// change of preferences, appearance, AI state or language.
void build_app_menus(pui::App& app) { kit::set_menus(app, app_menus(app)); }

}  // namespace shell
