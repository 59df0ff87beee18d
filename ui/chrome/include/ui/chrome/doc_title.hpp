#pragma once
// The document title of the editor's title bar: a coloured badge with an icon, the document's
// name shortened to fit within 260 px, and an optional status text after it that never shrinks.

#include <optional>
#include <string>

#include "platform/ui/color.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"

namespace ui::chrome {

struct DocTitle {
    std::string name;
    std::optional<std::string> status;
    platform::ui::Hsla colour;
    std::string icon;  // an icon path of the program's set: "icons/clapperboard.svg"

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

// The editor's title: the clapperboard on its violet badge.
inline constexpr const char* editor_title_icon = "icons/clapperboard.svg";
inline constexpr platform::ui::Hsla editor_title_colour{0.7106741f, 1.0f, 0.6509804f, 1.0f};

platform::ui::AnyElement render_doc_title(DocTitle title, platform::ui::Window& window, platform::ui::App& app);

}  // namespace ui::chrome
