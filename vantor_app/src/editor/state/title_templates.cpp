/*
 * Builds a title layer from a style's name. Each style is a constant holding the fields in which
 * styles differ; title_layer_for_style looks one up, starts from the default title with the
 * style's text, and then writes both the look shared by the styles and the style's own values.
 */
#include "vantor_app/editor/state/title_templates.hpp"

#include <string>

#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor {
namespace {

using document::Rgba;
using document::TextAlign;
using document::TitleMotion;
using document::TitleSpec;
using ui::AppText;

// The fields each style sets; everything else is the new title's default.
struct TitleStyle {
    std::string_view id;
    AppText text;
    double size;
    bool bold;
    TextAlign align;
    double x;
    double y;
    bool boxed;
    // Copied into the title even when boxed is false, so an unboxed title still carries a box
    // colour.
    Rgba box_color;
    TitleMotion enter;
    TitleMotion exit;
    bool roll;
};

constexpr Rgba kDimBox{0, 0, 0, 0.6f};

// The values are positional and must follow the field order of TitleStyle.
constexpr TitleStyle kLowerThird{"lower_third",       AppText::title_lower_third_text,
                                 52,                  true,
                                 TextAlign::Left,     0.28,
                                 0.82,                true,
                                 kDimBox,             TitleMotion::FromLeft,
                                 TitleMotion::Fade,   false};
constexpr TitleStyle kSubscribe{"subscribe",       AppText::title_subscribe_text,
                                64,                true,
                                TextAlign::Center, 0.5,
                                0.8,               true,
                                Rgba{0.88f, 0.2f, 0.17f, 1},
                                TitleMotion::Zoom, TitleMotion::Fade,
                                false};
constexpr TitleStyle kCredits{"credits",         AppText::title_credits_text,
                              48,                false,
                              TextAlign::Center, 0.5,
                              0.5,               false,
                              kDimBox,           TitleMotion::None,
                              TitleMotion::None, true};
// The fallback. style_of doesn't search for it, so "headline" reaches it the same way as an
// unknown or empty name.
constexpr TitleStyle kHeadline{"headline",        AppText::title_default_text,
                               110,               true,
                               TextAlign::Center, 0.5,
                               0.5,               false,
                               kDimBox,           TitleMotion::Rise,
                               TitleMotion::Fade, false};

// The reference is to a constant with static storage, so it stays valid after the call.
const TitleStyle& style_of(std::string_view id) {
    for (const TitleStyle* style : {&kLowerThird, &kSubscribe, &kCredits})
        if (style->id == id) return *style;
    return kHeadline;
}

}  // namespace

TitleSpec title_layer_for_style(std::string_view style_id) {
    const TitleStyle& style = style_of(style_id);
    // The default comes first because the assignments below overwrite parts of it. The text is
    // copied into the title here, so it doesn't follow later changes to the app's texts.
    TitleSpec title = TitleSpec::default_with_text(std::string(ui::app_texts(style.text)));
    title.font = "Helvetica Neue";
    title.size = style.size;
    title.bold = style.bold;
    title.italic = false;
    title.color = Rgba{1, 1, 1, 1};
    title.align = style.align;
    title.tracking = 0;
    title.x = style.x;
    title.y = style.y;
    title.shadow = true;
    title.outline = 0;
    title.outline_color = Rgba{0, 0, 0, 1};
    title.boxed = style.boxed;
    title.box_color = style.box_color;
    title.enter = style.enter;
    title.exit = style.exit;
    title.motion_seconds = 0.5;
    // Records the name that was asked for, not the style that was found: an unknown "abc" gets the
    // headline look but keeps "abc" as its template name.
    title.template_name = std::string(style_id);
    title.roll = style.roll;
    return title;
}

}  // namespace vantor_app::editor
