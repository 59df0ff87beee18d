#pragma once
// The search box above the start screen's and the learn panel's lists: a rounded, bordered row
// 32 high with the search icon, the kit's text input with a placeholder over it while the query
// is empty, and an optional element at the right end. Element ids: "search-field" with
// "search-field-icon", "search-field-input" (holding "search-field-placeholder") and
// "search-field-trailing".

#include <optional>
#include <string>

#include "platform/kit/components/text_input.hpp"
#include "platform/ui/element.hpp"

namespace shell {

// `show_placeholder` is the caller's: true exactly when the query is empty. The input area asks
// for the placeholder's width, so a field whose width its parent leaves open grows to show it
// whole; where there is less room the placeholder stays on one line and ends with "…".
platform::ui::AnyElement search_field(
    const platform::ui::Entity<platform::kit::TextInputState>& input, std::string placeholder,
    bool show_placeholder, std::optional<platform::ui::AnyElement> trailing,
    platform::ui::Window& window, platform::ui::App& app);

}  // namespace shell
