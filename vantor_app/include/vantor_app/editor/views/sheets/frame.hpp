#pragma once
// What the editor's sheets share: showing one as a dialog of the editor window's root at its
// width, closing it, the cancel button, the button row and the look of their bodies (a confirm
// goes through sheet_handover.hpp). Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/colours.hpp"

namespace vantor_app::editor::sheets {

enum class SheetKind : std::uint8_t { Export, Queue, Speed, Sequence };

// 640, 520, 460 and 560.
float sheet_width(SheetKind kind);

// Shows the sheet's view as the top dialog of the window's root at its kind's width, named
// `title` for screen readers; Enter runs `on_ok` when given.
void show_sheet(platform::ui::Window& window, platform::ui::App& app, SheetKind kind,
                std::string title, platform::ui::AnyView view,
                platform::ui::Fn<void(platform::ui::Window&, platform::ui::App&)> on_ok = {});

// Closes the window's top dialog; the focus goes back to where it was before it opened.
void close_sheet(platform::ui::Window& window, platform::ui::App& app);

// "sheet-cancel": "Cancel", medium, plain; closes the sheet it was clicked in.
platform::ui::AnyElement sheet_cancel_button(platform::ui::Window& window, platform::ui::App& app);

// The buttons in a row at the right edge, 8 apart, 8 below the body.
platform::ui::AnyElement sheet_button_row(std::vector<platform::ui::AnyElement> buttons);

// The body's column (gap 12) and its texts.
platform::ui::Div sheet_body();
platform::ui::AnyElement sheet_heading(std::string text);
// A catalogue text in the current language.
std::string sheet_text(ui::AppText key);
platform::ui::AnyElement sheet_description(std::string text, const ui::ThemeColours& colours);
platform::ui::AnyElement sheet_group_heading(std::string text, const ui::ThemeColours& colours);

// One row of a choice list: the label of `label_width` and the description, the accent tint
// when chosen, the hover colour and a pointing hand when it can be chosen, half opacity when not;
// to a screen reader a radio button named by the label and checked when chosen.
platform::ui::Div sheet_choice_row(platform::ui::ElementId id, std::string label, float label_width,
                                   std::string description, bool chosen, bool usable,
                                   const ui::ThemeColours& colours);

// The rows of a choice list in a column, to a screen reader a radio group named `label`; for the
// keyboard one tab stop with the focus ring, whose arrow, Home and End keys choose the row before
// or after the chosen one, the first or the last, among the `usable` rows (indices into `rows`
// in order), never wrapping; `on_choose` gets the row's index.
platform::ui::AnyElement sheet_choice_list(
    platform::ui::Window& window, const ui::ThemeColours& colours, platform::ui::ElementId id,
    std::string label, std::vector<platform::ui::Div> rows, std::vector<std::size_t> usable,
    std::optional<std::size_t> chosen,
    platform::ui::Shared<void(std::size_t, platform::ui::Window&, platform::ui::App&)> on_choose);

}  // namespace vantor_app::editor::sheets
