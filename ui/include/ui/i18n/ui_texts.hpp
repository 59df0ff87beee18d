#pragma once
// The UI library's own texts, and the shared words every later catalog reaches through here
// instead of repeating them.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace ui {

enum class CommonText : std::uint16_t { ok, cancel, close, menu };

// Catalog "common": "OK", "Cancel", "Close", "Menu".
using CommonTexts = TextCatalog<CommonText>;
extern const CommonTexts common_texts;

enum class UiText : std::uint16_t {
    tour_step_counter,  // {current}, {total}
    tour_next,
    tour_back,
    done,
    skip_tour,
    also_called,  // {name}
    dismiss,
    reset,
    not_saved,
    close_tab,
    close_guide,
    typed_number_hint,
    more,
    // The window controls' names ("Close" is the common word).
    minimize_window,
    maximize_window,
    restore_window,
};

// Catalog "ui": the components' texts.
using UiTexts = TextCatalog<UiText>;
extern const UiTexts ui_texts;

}  // namespace ui
