/*
 * Builds the editor's popup menus and the popovers that host them. A popover's content callback
 * starts from an empty menu, hands it to a build function with a close handler, and renders the
 * result. Each build function appends rows to the menu it receives and returns it. A row either
 * dispatches an edit action carrying the ids it needs, or runs a body directly on the editor
 * through pick.
 */
#include "vantor_app/editor/views/panels/menus.hpp"

#include "platform/kit/components/popover.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/views/sheets/openers.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace menu = ui::components::menu;
using document::ClipBlend;
using ui::AppText;

namespace {

// The array order is the order of the menu rows. It has static storage, so the span handed out by
// blend_menu_modes stays valid for the whole run.
constexpr std::array<BlendChoice, 7> blend_modes{{
    {ClipBlend::Normal, AppText::blend_normal},
    {ClipBlend::Multiply, AppText::blend_multiply},
    {ClipBlend::Screen, AppText::blend_screen},
    {ClipBlend::Overlay, AppText::blend_overlay},
    {ClipBlend::Add, AppText::blend_add},
    {ClipBlend::Lighten, AppText::blend_lighten},
    {ClipBlend::Darken, AppText::blend_darken},
}};

// The pick: the popover closes, then the body runs on the editor.
template <class Body>
menu::MenuHandler pick(const MenuClose& close, pui::WeakEntity<Editor> editor, Body body) {
    // The handler can run long after the menu was built, so it owns copies of the close handler
    // and the body and holds the editor weakly, which does not keep it alive.
    return menu::menu_handler([close, editor = std::move(editor), body = std::move(body)](
                                  pui::Window& window, pui::App& app) {
        // Both the pointer and the function inside it may be empty, so both are tested before the
        // call.
        if (close && *close) (*close)(window, app);
        (void)editor.update(app, [&](Editor& record, pui::Context<Editor>& cx) {
            EditorCx ecx(record, window, cx);
            body(ecx);
        });
    });
}

}  // namespace

std::span<const BlendChoice> blend_menu_modes() {
    return blend_modes;
}

menu::Menu build_blend_mode_menu(menu::Menu menu, std::uint64_t clip,
                                 std::span<const BlendChoice> modes, MenuClose close) {
    for (const BlendChoice& mode : modes) {
        const std::string label(ui::app_texts(mode.label));
        // The row id is made from the displayed label, so two modes in one menu need different
        // labels to keep their ids distinct.
        menu = std::move(menu).item(
            {"blend-" + label, label, std::nullopt,
             dispatch_pick(close, vantor_edits::SetBlendMode(clip, mode.blend)), std::nullopt});
    }
    return menu;
}

namespace {

// The menu's close: the popover's dismissal.
MenuClose dismiss(const pui::Context<platform::kit::PopoverState>& pcx) {
    // The weak handle lets the menu's handlers refer to the popover without keeping its state
    // alive.
    return menu::menu_handler([popover = pcx.weak_entity()](pui::Window& w, pui::App& a) {
        platform::kit::dismiss_popover(popover, w, a);
    });
}

}  // namespace

// The trigger is moved out of its callback, so the popover can obtain it once per render; each
// render of the owner must pass a new one. The builder stays in the content callback and can be
// run again.
pui::AnyElement render_menu_popover(EditorCx& cx, std::string popup_id, pui::AnyElement trigger,
                                    MenuBuilder build) {
    return platform::kit::Popover(pui::ElementId(std::move(popup_id)))
        .trigger([trigger = std::move(trigger)](bool) mutable { return std::move(trigger); })
        .content([weak = cx.cx.weak_entity(), build = std::move(build)](
                     pui::Window& window, pui::Context<platform::kit::PopoverState>& pcx) {
            // The menu is built when the content is asked for, with a close handler bound to this
            // particular popover.
            return build({}, weak, dismiss(pcx)).render(window, pcx);
        })
        .render(cx.window, cx.app());
}

pui::AnyElement render_blend_popup(EditorCx& cx, std::string popup_id, std::uint64_t clip,
                                   pui::AnyElement trigger) {
    return render_menu_popover(
        cx, std::move(popup_id), std::move(trigger),
        [clip](menu::Menu menu, pui::WeakEntity<Editor>, MenuClose close) {
            return build_blend_mode_menu(std::move(menu), clip, blend_menu_modes(),
                                         std::move(close));
        });
}

// Takes the entries by value so that their names can be moved into the rows. Row ids use the
// position, while the action carries the sequence id, so a pick does not depend on the order.
menu::Menu build_sequence_menu(menu::Menu menu, pui::WeakEntity<Editor> editor,
                               std::vector<SequenceMenuEntry> sequences, MenuClose close) {
    for (std::size_t i = 0; i < sequences.size(); ++i)
        menu = std::move(menu).item(
            {"sequence-" + std::to_string(i), std::move(sequences[i].name), std::nullopt,
             dispatch_pick(close, vantor_edits::ShowSequence(sequences[i].id)), std::nullopt});
    // With no sequences the menu still has the separator and the row for a new one. That row needs
    // the editor itself to open a sheet, so it goes through pick instead of dispatching an action.
    return std::move(menu).separator().item(
        {"sequence-new", std::string(ui::app_texts(AppText::new_sequence)), std::nullopt,
         pick(close, editor, [](EditorCx& cx) { sheets::on_new_sequence(cx); }), "plus"});
}

menu::Menu build_track_menu(menu::Menu menu, std::uint64_t track, MenuClose close) {
    return std::move(menu).item({"track-delete",
                                 std::string(ui::app_texts(AppText::delete_video_track)),
                                 std::nullopt, dispatch_pick(close, vantor_edits::DeleteTrack(track)),
                                 std::nullopt});
}

pui::AnyElement render_track_menu_popup(EditorCx& cx, std::uint64_t track,
                                        pui::AnyElement trigger) {
    // Sets up its own popover because it opens on the right button, which render_menu_popover has
    // no parameter for. The track id is part of the element id, so each track header has separate
    // popover state.
    return platform::kit::Popover(pui::ElementId("track-menu", std::int64_t(track)))
        .mouse_button(pui::MouseButton::right())
        .trigger([trigger = std::move(trigger)](bool) mutable { return std::move(trigger); })
        .content([track](pui::Window& window, pui::Context<platform::kit::PopoverState>& pcx) {
            return build_track_menu({}, track, dismiss(pcx)).render(window, pcx);
        })
        .render(cx.window, cx.app());
}

// Stores a position in speech_language_names, not a name. Reordering that list would change what
// an already stored position means.
void on_pref_speech_language_pick(pui::App& app, std::uint8_t position) {
    shell::change_app_preferences(app, [position](shell::Preferences& preferences) {
        preferences.speech_language = position;
    });
}

menu::Menu build_speech_language_menu(menu::Menu menu, pui::WeakEntity<Editor> editor,
                                      MenuClose close) {
    for (std::size_t i = 0; i < speech_language_names.size(); ++i) {
        // Position 0 stands for automatic detection and takes its label from the app texts; the
        // other positions show their name from the table.
        const std::string label = i == 0 ? std::string(ui::app_texts(AppText::speech_language_auto))
                                         : std::string(speech_language_names[i]);
        menu = std::move(menu).item(
            {"speech-lang-" + std::to_string(i), label, std::nullopt,
             pick(close, editor,
                  [i](EditorCx& cx) { on_pref_speech_language_pick(cx.app(), std::uint8_t(i)); }),
             std::nullopt});
    }
    return menu;
}

// The action carries the family name rather than its position, so the order of title_font_families
// affects the menu but not what a pick sets.
menu::Menu build_title_font_menu(menu::Menu menu, std::uint64_t clip, MenuClose close) {
    for (std::size_t i = 0; i < title_font_families.size(); ++i)
        menu = std::move(menu).item(
            {"font-" + std::to_string(i), std::string(title_font_families[i]), std::nullopt,
             dispatch_pick(close,
                           vantor_edits::PickTitleFont(clip, std::string(title_font_families[i]))),
             std::nullopt});
    return menu;
}

}  // namespace vantor_app::editor::panels
