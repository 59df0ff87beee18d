#pragma once
// The panels' popup menus, each filled when its popover opens: the clip inspector's blend
// modes, the speech panel's languages, the title inspector's fonts, the tool row's sequences
// and a track header's menu. An entry's pick closes the popover first (`close`, which may be
// empty), then dispatches the action of its edit, or runs its body on the editor through the
// weak handle.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/widgets/menu.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

using MenuClose = ui::components::menu::MenuHandler;

// A pick that runs `close` first, then dispatches the action to the window's focused path.
template <class A>
ui::components::menu::MenuHandler dispatch_pick(const MenuClose& close, A action) {
    return ui::components::menu::menu_handler(
        [close, action = std::move(action)](platform::ui::Window& window, platform::ui::App& app) {
            if (close && *close) (*close)(window, app);
            window.dispatch_action(action);
        });
}

struct BlendChoice {
    document::ClipBlend blend = document::ClipBlend::Normal;
    ui::AppText label = ui::AppText::blend_normal;
};
// The seven blend modes the menu offers, in menu order.
std::span<const BlendChoice> blend_menu_modes();

// One entry per mode, id "blend-" and the label in the current language; a pick sets the
// clip's mode (vantor_edits::SetBlendMode).
ui::components::menu::Menu build_blend_mode_menu(ui::components::menu::Menu menu,
                                                 std::uint64_t clip,
                                                 std::span<const BlendChoice> modes,
                                                 MenuClose close);

// Fills a menu for the editor; picks close the popover through `close`.
using MenuBuilder = platform::ui::Fn<ui::components::menu::Menu(
    ui::components::menu::Menu, platform::ui::WeakEntity<Editor>, MenuClose)>;
// The popover "popup_id" around the trigger, showing the menu `build` fills when it opens.
platform::ui::AnyElement render_menu_popover(EditorCx& cx, std::string popup_id,
                                             platform::ui::AnyElement trigger, MenuBuilder build);

// The clip inspector's blend popover "popup_id" around the trigger.
platform::ui::AnyElement render_blend_popup(EditorCx& cx, std::string popup_id, std::uint64_t clip,
                                            platform::ui::AnyElement trigger);

// The speech languages in preference order: 0 finds the language by itself (a catalogue
// text), 1 .. 12 the languages' own names.
inline constexpr std::array<std::string_view, 13> speech_language_names{
    "",       "English", "Deutsch",    "Français", "Español", "Italiano", "Nederlands",
    "Polski", "Čeština", "Slovenčina", "Magyar",   "Română",  "Português"};

// Thirteen entries "speech-lang-0" .. "speech-lang-12"; a pick stores the position in the
// speech_language preference.
ui::components::menu::Menu build_speech_language_menu(ui::components::menu::Menu menu,
                                                      platform::ui::WeakEntity<Editor> editor,
                                                      MenuClose close);
// Stores the position in the speech_language preference (saved later); no undo step.
void on_pref_speech_language_pick(platform::ui::App& app, std::uint8_t position);

// The title fonts in menu order; the names are the labels and the stored families.
inline constexpr std::array<std::string_view, 10> title_font_families{
    "Helvetica Neue", "Avenir Next", "Futura", "Gill Sans",       "Georgia",
    "Didot",          "Menlo",       "Impact", "Snell Roundhand", "Arial"};

// Ten entries "font-0" .. "font-9"; a pick sets the font of the inspected title clip
// (vantor_edits::PickTitleFont).
ui::components::menu::Menu build_title_font_menu(ui::components::menu::Menu menu,
                                                 std::uint64_t clip, MenuClose close);

// A sequence as the sequence menu lists it, copied when the menu is built.
struct SequenceMenuEntry {
    std::uint64_t id = 0;
    std::string name;
};

// One entry per sequence in list order, "sequence-0", "sequence-1" … labelled with its name,
// whose pick shows that sequence (vantor_edits::ShowSequence); a separator; "sequence-new", "New
// Sequence…" with the add icon, which opens the sequence sheet for a new sequence.
ui::components::menu::Menu build_sequence_menu(ui::components::menu::Menu menu,
                                               platform::ui::WeakEntity<Editor> editor,
                                               std::vector<SequenceMenuEntry> sequences,
                                               MenuClose close);

// A track header's menu: the one entry "track-delete", "Delete track", whose pick deletes the
// track (vantor_edits::DeleteTrack).
ui::components::menu::Menu build_track_menu(ui::components::menu::Menu menu, std::uint64_t track,
                                            MenuClose close);

// The header row `trigger` of `track`, which opens that menu in a popover "track-menu-{track}"
// on the secondary button.
platform::ui::AnyElement render_track_menu_popup(EditorCx& cx, std::uint64_t track,
                                                 platform::ui::AnyElement trigger);

}  // namespace vantor_app::editor::panels
