#pragma once
// The elements the speech panel and the title inspector share: the transcript's word chips in
// wrapping rows, a speech accuracy segment with its model's tooltip, a title's row of colour
// swatches and a title's motion row. They keep nothing between frames; their listeners
// dispatch the actions that carry their pick (state/transcript_actions.hpp,
// state/title_actions.hpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/rgba.hpp"
#include "document/speech_words.hpp"
#include "document/title_spec.hpp"
#include "ml/models/catalogue.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/title_actions.hpp"
#include "vantor_app/editor/views/panels/title_elements_model.hpp"

namespace vantor_app::editor::panels {

// What the word chips of one frame show: the words, the selection when it counts
// (counting_selection) and the word at the playhead.
struct WordListContext {
    std::shared_ptr<const std::vector<document::SpeechWord>> words;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    std::optional<std::size_t> current;
    ui::ThemeColours colours;

    std::size_t count() const { return words ? words->size() : 0; }
};

// Word i: "word" numbered i, 3 px at the sides, 4 px corners, 13/18 text, the pointing hand;
// the accent tint while selected, else the hover colour while spoken, and under the pointer.
// A click dispatches ClickTranscriptWord with the shift key.
platform::ui::AnyElement render_transcript_word(const WordListContext& context, std::size_t i);
// Words first .. min(end, count) - 1 in a row that wraps, 2 px apart.
platform::ui::Div render_transcript_word_range(const WordListContext& context, std::size_t first,
                                               std::size_t end);
// Row r of the virtual list: words 12r .. 12r + 11, with 2 px below.
platform::ui::AnyElement render_transcript_word_row(const WordListContext& context,
                                                    std::size_t row);

// The speech accuracy options: "speech-base", "speech-small", "speech-best".
inline constexpr std::array<std::string_view, 3> speech_accuracy_models{
    "speech-base", "speech-small", "speech-best"};
// The tooltip text of accuracy `position` (0 .. 2): the model's description, a blank and its
// download size here, or nothing after the blank when the catalogue lacks the model.
std::string speech_accuracy_tip_text(std::size_t position,
                                     std::span<const ml::models::Model> catalogue);
// One segment of the accuracy control: the label, the model's name as the tip's title.
ui::components::segmented::Segment speech_accuracy_option_label(
    std::size_t position, std::string label, std::span<const ml::models::Model> catalogue);

// Seven 22 px swatches "prefix-0" .. "prefix-6", 6 px apart, the one marked_swatch names
// bordered in the selection colour, then after a divider the recent colours "prefix-recent-0"
// .., each bordered so while the current colour has its bytes; the row wraps. A click dispatches
// PickTitleColour for the target.
platform::ui::AnyElement render_title_colour_swatches(EditorCx& cx, std::string_view prefix,
                                                      TitleColourTarget target, std::uint64_t clip,
                                                      const document::Rgba& current);

// "How it comes in" (enter) or "How it goes out" over a segmented control "id" of the choices,
// the motion's segment selected; a pick dispatches PickTitleMotion.
platform::ui::AnyElement render_title_choice_row(EditorCx& cx, std::span<const MotionChoice> choices,
                                                 std::string id, document::TitleMotion current,
                                                 std::uint64_t clip, bool enter);

}  // namespace vantor_app::editor::panels
