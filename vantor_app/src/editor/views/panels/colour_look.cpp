/*
 * Draws the look picker of a clip and turns clicks on it into edits. The clip's look number and
 * strength are read at one moment in time, then a grid of tiles is built in which the tile with
 * that number is marked, and a strength slider follows when a look is set. The clip itself is
 * never changed here. Tiles and slider send vantor_edits actions that carry the clip's id, and the
 * picker shows a new state once it is rendered again from the changed clip.
 */
#include "vantor_app/editor/views/panels/colour_look.hpp"

#include <array>
#include <utility>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/section.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/state/media/look_previews.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;

namespace {

// The position is the look's number: look_tile uses one number to index this list and to build the
// ColorLook, so the order has to follow ColorLook::Name. It also decides which looks need advanced
// mode, because offered_looks counts from the front.
constexpr std::array<AppText, 9> look_names{
    AppText::look_none, AppText::look_warm,        AppText::look_cool,
    AppText::look_film, AppText::look_blockbuster, AppText::look_faded,
    AppText::look_noir, AppText::look_vivid,       AppText::look_vintage};

// The warm and the cool sample colour of tiles without a picture.
constexpr std::array<color::Rgb, 2> samples{{{0.85f, 0.55f, 0.35f}, {0.35f, 0.55f, 0.85f}}};

}  // namespace

// The first "color.look" effect decides and later ones are not read. A parameter that is missing
// leaves its LookState default in place, and a clip without the effect gives a default LookState.
LookState clip_look(const doc::ClipBody& clip, base::Time t) {
    for (const doc::Effect& effect : *clip.effects) {
        if (effect.kind != "color.look") continue;
        LookState state;
        // The stored value is a plain number, so it goes through ColorLook and back to become a
        // look number that can be compared with the tile numbers.
        if (const auto look = effect.params.find("look"); look != effect.params.end())
            state.look = color::ColorLook::from_number(look->second.number_at(t)).number();
        if (const auto amount = effect.params.find("amount"); amount != effect.params.end())
            state.strength = amount->second.number_at(t);
        return state;
    }
    return {};
}

// Must not exceed the length of look_names, which is indexed with every number below this count.
// Simple mode stops at 6 and so leaves out noir, vivid and vintage, numbers 6 to 8.
std::uint8_t offered_looks(bool advanced) {
    return advanced ? 9 : 6;
}

namespace {

// Packs the three channels as red, green, blue from the high byte down. Channel bytes 255, 128 and
// 0 become 0xFF8000.
pui::Hsla swatch_colour(color::Rgb c) {
    return pui::rgb(std::uint32_t(look_byte(c[0])) << 16 | std::uint32_t(look_byte(c[1])) << 8 |
                    look_byte(c[2]));
}

// Shows the clip's own picture with the look applied. Without an open document, a media source, a
// loaded picture or a finished preview image it falls through to the two sample colours, so a tile
// has something to show in each of these cases.
pui::AnyElement preview_area(EditorCx& cx, const doc::ClipBody& clip, color::ColorLook look) {
    pui::Div area = pui::div().w_full().h(pui::px(52)).rounded(8).overflow_hidden();
    OpenDocument* tab = cx.editor.active_document();
    const auto* media = std::get_if<doc::MediaSource>(&clip.source);
    if (tab && media) {
        if (const auto found = tab->media_pictures.find(media->media);
            found != tab->media_pictures.end() && found->second) {
            const auto preview = look_preview(*tab, media->media, *found->second, look);
            if (preview->image)
                return std::move(area).child(
                    pui::img(preview->image).size_full().object_fit(pui::ObjectFit::Cover));
        }
    }
    area = std::move(area).flex_row();
    for (const color::Rgb& sample : samples)
        area = std::move(area).child(
            pui::div().flex_1().h_full().bg(swatch_colour(look.apply_to_color(sample))));
    return area;
}

pui::AnyElement look_tile(EditorCx& cx, const doc::ClipBody& clip, std::uint8_t number,
                          bool current) {
    const timeline::ViewColours colours = timeline::view_colours(ui::theme_colours(cx.app()));
    // Copied into a local so that the hover closure owns its colour and does not refer to
    // `colours`, which ends with this call.
    const pui::Hsla hover = colours.hover;
    pui::Div tile = pui::div()
                        .id(pui::ElementId("look", number))
                        .flex_col()
                        .gap(4)
                        .p(4)
                        .rounded(10)
                        .cursor(pui::Cursor::PointingHand)
                        .hover([hover](pui::Style s) {
                            s.background.solid = hover;
                            return s;
                        });
    if (current) tile = std::move(tile).bg(colours.selection);
    return std::move(tile)
        .child(preview_area(cx, clip, color::ColorLook(color::ColorLook::Name(number))))
        .child(pui::div()
                   .text_size(12)
                   .line_height(16)
                   .font_weight(current ? 600 : 400)
                   .text_center()
                   .child(std::string(ui::app_texts(look_names[number]))))
        .on_click(dispatching<pui::ClickEvent>([clip = clip.id, number](const pui::ClickEvent&) {
            // The closure holds the clip's id and not the clip, since the click comes long after
            // this reference was handed in.
            return vantor_edits::PickLook(clip, number);
        }));
}

}  // namespace

pui::AnyElement render_colour_look(EditorCx& cx, const doc::ClipBody& clip, base::Time t) {
    const LookState state = clip_look(clip, t);
    const std::uint8_t offered = offered_looks(ui::advanced_mode_enabled(cx.app()));
    pui::Div tiles = pui::div().grid_cols(3).gap(6);
    // In simple mode a clip can carry look 7, set earlier in advanced mode. No tile is marked
    // then, but the strength slider below still appears.
    for (std::uint8_t n = 0; n < offered; ++n)
        tiles = std::move(tiles).child(look_tile(cx, clip, n, n == state.look));
    ui::components::section::Section section(pui::ElementId("look"),
                                             std::string(ui::app_texts(AppText::fx_color_look)));
    section = std::move(section)
                  .description(std::string(ui::app_texts(AppText::fx_color_look_about)))
                  .child(std::move(tiles));
    // Number 0 is look_none, which has no strength to set. The slider runs from 0 to 100, resets
    // to 100 and shows no decimals.
    if (state.look != 0)
        section = std::move(section).child(
            ranged_slider(control_id("look-amount", clip.id),
                          std::string(ui::app_texts(AppText::param_strength)), state.strength,
                          {0, 100, 100, 0}, "%")
                .on_change(dispatching<double>([clip = clip.id](double value) {
                    return vantor_edits::SetLookAmount(clip, value);
                }))
                .render(cx.window, cx.app()));
    return std::move(section).render(cx.window, cx.app());
}

}  // namespace vantor_app::editor::panels
