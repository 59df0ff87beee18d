#pragma once
// The empty state an inspector page shows when there is nothing to inspect, and the pages'
// texts for it. The element id is "no-clip" unless the placeholder names another.

#include <optional>
#include <string_view>

#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/widgets/empty_state.hpp"

namespace vantor_app::editor::panels {

struct Placeholder {
    // A kit icon name ("palette" draws "icons/palette.svg").
    std::string_view icon;
    ui::AppText title;
    ui::AppText body;
    std::string_view id = "no-clip";
};

// "Select a video clip": the Colour workspace without a selected video clip.
inline constexpr Placeholder colour_placeholder{"palette", ui::AppText::colour_empty_title,
                                                ui::AppText::colour_empty_hint};
// "No markers yet": the marker list of a sequence without markers.
inline constexpr Placeholder markers_placeholder{"bookmark", ui::AppText::markers_empty_title,
                                                 ui::AppText::markers_empty_hint};
// "No clip selected": the effects page without a selected clip or transition.
inline constexpr Placeholder effects_placeholder{"sliders-horizontal",
                                                 ui::AppText::effects_inspector_empty_title,
                                                 ui::AppText::effects_inspector_empty_hint};
// "No clip selected": the clip page without a selected clip.
inline constexpr Placeholder clip_placeholder{"mouse-pointer-2",
                                              ui::AppText::clip_inspector_empty_title,
                                              ui::AppText::clip_inspector_empty_hint};

// "No title selected": the Text page without a selected title clip.
inline constexpr Placeholder title_placeholder{"type", ui::AppText::title_inspector_empty_title,
                                               ui::AppText::title_inspector_empty_hint,
                                               "no-title"};

// A column (padding 12 px above and below, 16 px at the sides, gap 12 px) holding the empty
// state with the icon and the texts in the current language, and the action when there is one.
platform::ui::AnyElement render_inspector_placeholder(
    platform::ui::Window& window, platform::ui::App& app, const Placeholder& placeholder,
    std::optional<ui::components::empty::EmptyAction> action = std::nullopt);

}  // namespace vantor_app::editor::panels
