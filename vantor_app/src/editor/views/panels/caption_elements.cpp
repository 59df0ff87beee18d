/*
 * Draws the small pieces that caption and title panels are made of: transcript words as clickable
 * chips, tips for the speech accuracy choices, colour swatches, and a row of title motions. The
 * functions read the state passed to them and return elements; nothing here edits the document. A
 * click or pick becomes a vantor_edits action that is dispatched, and the new state shows when the
 * elements are built again. Word rows are layered: a row number becomes a range of indexes, the
 * range becomes a wrapped row, and each index in it becomes one chip.
 */
#include "vantor_app/editor/views/panels/caption_elements.hpp"

#include <algorithm>

#include "ml/models/model_labels.hpp"
#include "ml/models/model_store.hpp"
#include "ui/theme/type_style.hpp"
#include "vantor_app/editor/state/panel_colour.hpp"
#include "vantor_app/editor/state/transcript_actions.hpp"
#include "vantor_app/editor/views/panels/speech_panel_model.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace segmented = ui::components::segmented;
using ui::AppText;

// The index must be below context.count(), because the word is read without a check;
// render_transcript_word_range keeps to that limit. The selection is a pair of indexes with both
// ends included, so {2, 4} marks words 2, 3 and 4, and {3, 3} marks one word.
pui::AnyElement render_transcript_word(const WordListContext& context, std::size_t i) {
    const bool selected =
        context.selection && context.selection->first <= i && i <= context.selection->second;
    pui::Div chip = ui::apply_type_style(pui::div(), ui::BODY)
                        .id(pui::ElementId("word", std::int64_t(i)))
                        .role(pui::Role::Button)
                        .accessible_label((*context.words)[i].text)
                        .selected(selected)
                        .px(3)
                        .rounded(4)
                        .cursor(pui::Cursor::PointingHand)
                        .on_click(dispatching<pui::ClickEvent>([i](const pui::ClickEvent& click) {
                            // The shift state travels with the index, so the action can tell a
                            // shift click from a plain one. The selection is not changed here.
                            return vantor_edits::ClickTranscriptWord(i, click.modifiers().shift);
                        }))
                        .child((*context.words)[i].text);
    // The selection's colour holds under the pointer; the others take the hover colour there.
    if (selected)
        return std::move(chip).bg(context.colours.accent_subtle).into_element();
    // A selected word has already returned above, so the selection's colour wins when a word is
    // both selected and current.
    if (context.current == i) chip = std::move(chip).bg(context.colours.hover_fill);
    return std::move(chip)
        .hover([hover = context.colours.hover_fill](pui::Style s) {
            s.background.solid = hover;
            return s;
        })
        .into_element();
}

// Draws the words from first up to, but not including, end. An end past the list is cut to the
// word count: with 10 words, the range 8 to 12 draws words 8 and 9. A first at or beyond that
// limit gives an empty row.
pui::Div render_transcript_word_range(const WordListContext& context, std::size_t first,
                                      std::size_t end) {
    pui::Div row = pui::div().flex_row().flex_wrap().gap(2);
    for (std::size_t i = first; i < std::min(end, context.count()); ++i)
        row = std::move(row).child(render_transcript_word(context, i));
    return row;
}

// The padding below belongs to the row itself, so rows stacked without a gap still stand apart.
pui::AnyElement render_transcript_word_row(const WordListContext& context, std::size_t row) {
    const auto [first, end] = word_row_range(row, context.count());
    return render_transcript_word_range(context, first, end).pb(2).into_element();
}

std::string speech_accuracy_tip_text(std::size_t position,
                                     std::span<const ml::models::Model> catalogue) {
    // Positions above 2 read entry 2, so a position of 5 gives the same model as 2 and the lookup
    // stays within the first three entries.
    const std::string_view id = speech_accuracy_models[std::min<std::size_t>(position, 2)];
    std::string text(ml::models::model_display_name(id).description);
    text += ' ';
    // The description comes from the model's id alone, but the size needs the catalogue's entry,
    // so a model that the catalogue lacks gets a tip with no size.
    if (const ml::models::Model* model = ml::models::find_model(catalogue, id))
        text += ml::models::format_model_size(ml::models::model_download_size(*model, catalogue));
    return text;
}

segmented::Segment speech_accuracy_option_label(std::size_t position, std::string label,
                                                std::span<const ml::models::Model> catalogue) {
    // Must clamp as speech_accuracy_tip_text does, or the tip's title and its text could describe
    // different models.
    const std::string_view id = speech_accuracy_models[std::min<std::size_t>(position, 2)];
    return {std::move(label),
            ui::components::tooltip::Tip{std::string(ml::models::model_display_name(id).name),
                                         speech_accuracy_tip_text(position, catalogue),
                                         std::nullopt, std::nullopt},
            std::nullopt};
}

// Draws the fixed swatches, then a thin divider and the recent colours. The prefix starts every
// swatch's id, so two sets shown together need different prefixes; "-recent-" keeps the second
// group's ids apart from the first's.
pui::AnyElement render_title_colour_swatches(EditorCx& cx, std::string_view prefix,
                                             TitleColourTarget target, std::uint64_t clip,
                                             const document::Rgba& current) {
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    const auto swatch = [&](std::string id, const document::Rgba& colour, bool marked) {
        return pui::div()
            .id(pui::ElementId(std::move(id)))
            .w(pui::px(22))
            .h(pui::px(22))
            .rounded(6)
            .border(1)
            .border_color(marked ? colours.accent : colours.border)
            .bg(panel_colour(colour))
            .cursor(pui::Cursor::PointingHand)
            .on_click(dispatching<pui::ClickEvent>([clip, target, colour](const pui::ClickEvent&) {
                // The handler runs after this function has returned, so it holds its own copies of
                // the clip id, target and colour, not references to the lists.
                return vantor_edits::PickTitleColour(clip, target, colour);
            }));
    };
    // Empty when no fixed swatch matches the current colour; an empty optional equals no index, so
    // the loop below then marks none.
    const std::optional<std::size_t> marked = marked_swatch(current);
    const std::span<const document::Rgba> swatches = title_swatches();
    pui::Div row = pui::div().flex_row().flex_wrap().items_center().gap(6);
    for (std::size_t i = 0; i < swatches.size(); ++i)
        row = std::move(row).child(
            swatch(std::string(prefix) + "-" + std::to_string(i), swatches[i], marked == i));
    const std::vector<document::Rgba> recent =
        recent_title_colours(ui::load_recent_colours(cx.app()));
    // With no recent colours the row ends here, which also leaves out the divider.
    if (recent.empty()) return std::move(row).into_element();
    row = std::move(row).child(pui::div().w(pui::px(1)).h(pui::px(16)).bg(colours.border));
    // Recent colours are matched through colour_bytes, not by comparing the stored colours
    // directly.
    for (std::size_t i = 0; i < recent.size(); ++i)
        row = std::move(row).child(swatch(std::string(prefix) + "-recent-" + std::to_string(i),
                                          recent[i],
                                          colour_bytes(recent[i]) == colour_bytes(current)));
    return std::move(row).into_element();
}

// Segments and motions are filled in the same order, so the index the control reports is also the
// index of the motion to apply. The enter flag picks the heading and the control's name, and goes
// into the action to tell the title's way in from its way out.
pui::AnyElement render_title_choice_row(EditorCx& cx, std::span<const MotionChoice> choices,
                                        std::string id, document::TitleMotion current,
                                        std::uint64_t clip, bool enter) {
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    std::vector<segmented::Segment> segments;
    std::vector<document::TitleMotion> motions;
    for (const MotionChoice& choice : choices) {
        segments.push_back({std::string(ui::app_texts(choice.label)), std::nullopt, std::nullopt});
        motions.push_back(choice.motion);
    }
    return pui::div()
        .flex_col()
        .gap(4)
        .child(ui::apply_type_style(pui::div(), ui::CAPTION_STRONG)
                   .text_color(colours.text_muted)
                   .child(std::string(ui::app_texts(enter ? AppText::title_in_animation
                                                          : AppText::title_out_animation))))
        .child(segmented::SegmentedControl(pui::ElementId(std::move(id)))
                   .name(std::string(ui::app_texts(enter ? AppText::title_in_animation
                                                         : AppText::title_out_animation)))
                   .segments(std::move(segments))
                   .selected(motion_segment(choices, current))
                   .full_width()
                   .wrap()
                   .on_change([clip, enter, motions = std::move(motions)](
                                  std::size_t pick, pui::Window& window, pui::App&) {
                       // The list of motions is moved into the handler, since the span of choices
                       // may be gone by the time of a pick. An index outside the list dispatches
                       // nothing.
                       if (pick < motions.size())
                           window.dispatch_action(
                               vantor_edits::PickTitleMotion(clip, enter, motions[pick]));
                   })
                   .render(cx.window, cx.app()))
        .into_element();
}

}  // namespace vantor_app::editor::panels
