#pragma once
// The fixed type styles of the program's own views: size, line height and weight, and for the
// monospaced style the family "Menlo". Everything else of the text style stays the caller's.

#include <string>
#include <type_traits>
#include <utility>

#include "platform/ui/style.hpp"

namespace ui {

struct TypeStyle {
    float size = 13;
    float line_height = 18;
    float weight = 400;
    bool mono = false;
    friend bool operator==(const TypeStyle&, const TypeStyle&) = default;
};

inline constexpr TypeStyle CAPTION{12, 16, 400, false};
inline constexpr TypeStyle CAPTION_STRONG{12, 16, 600, false};
inline constexpr TypeStyle BODY{13, 18, 400, false};
inline constexpr TypeStyle BODY_MEDIUM{13, 18, 500, false};
inline constexpr TypeStyle CODE{13, 18, 500, true};
inline constexpr TypeStyle BODY_STRONG{13, 18, 600, false};
inline constexpr TypeStyle BODY_LARGE{14, 20, 400, false};
inline constexpr TypeStyle LABEL_STRONG{14, 19, 600, false};
inline constexpr TypeStyle SUBHEADING{15, 20, 600, false};
inline constexpr TypeStyle HEADING{18, 24, 600, false};
inline constexpr TypeStyle TITLE{22, 28, 650, false};
inline constexpr TypeStyle DISPLAY{30, 36, 700, false};

// The monospaced family of the text system.
inline constexpr const char* mono_family = "Menlo";

// The element's text refinement with the style's size, line height and weight, and with the
// family "Menlo" when the style is mono; an earlier family stays otherwise. Later steps on the
// element win, and children inherit what they do not set.
template <class Self>
    requires std::is_base_of_v<platform::ui::Styled<std::remove_cvref_t<Self>>,
                               std::remove_cvref_t<Self>>
std::remove_cvref_t<Self> apply_type_style(Self&& element, TypeStyle style) {
    std::remove_cvref_t<Self> styled =
        std::move(element).text_size(style.size).line_height(style.line_height).font_weight(
            style.weight);
    if (style.mono) return std::move(styled).font_family(mono_family);
    return styled;
}

}  // namespace ui
