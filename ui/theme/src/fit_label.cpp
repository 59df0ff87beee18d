/*
 * Draws a one-line label that is cut with an ellipsis and remembers whether its text fits. A probe
 * inside the label measures the text after layout and writes the flags to state kept under the
 * label's id. The next frame reads them to add a tooltip with the full text, or to hide the text
 * when the width is below the threshold, so the drawing follows the measurement by one frame.
 */
#include "ui/theme/fit_label.hpp"

#include "platform/ui/window.hpp"
#include "ui/theme/layout_probe.hpp"
#include "ui/theme/tip.hpp"

namespace ui::fit {
namespace {

namespace pui = platform::ui;

using SharedState = std::shared_ptr<FitState>;

// Paints nothing: after layout it shapes the text in the inherited style, compares it with the
// label's width and, when the flags change, stores them and asks for one more frame.
pui::AnyElement measuring_probe(std::optional<float> threshold, std::string text,
                                SharedState state) {
    return ui::layout_probe([threshold, text = std::move(text), state](
                                pui::Bounds bounds, pui::Window& window, pui::App&) {
        const float available = bounds.size.width;
        const float width =
            text.empty() ? 0.f : window.text_system().line_width(text, window.text_style());
        FitState next;
        // The half pixel of slack keeps rounding from counting as overflow: a text 100.4 wide
        // still fits in 100.
        next.overflows = width > available + 0.5f;
        // A label without a threshold is never squeezed, nor is one whose text fits a narrow box.
        next.squeezed = next.overflows && threshold && available < *threshold;
        // Refreshing only on a change lets the frames settle; an unconditional refresh would
        // request another frame after each layout.
        if (next != *state) {
            *state = next;
            window.refresh();
        }
    });
}

}  // namespace

pui::AnyElement FitLabel::render(pui::Window& window, pui::App& app) && {
    return render_fit_label_view(std::move(*this), window, app);
}

pui::AnyElement render_fit_label_view(FitLabel label, pui::Window& window, pui::App&) {
    const SharedState state = window.with_element_state<SharedState>(
        label.id(), [](std::optional<SharedState> previous, pui::Window&) {
            SharedState cell = previous ? *previous : std::make_shared<FitState>();
            // Both halves are the same shared cell, so what the probe writes later is what the
            // next frame finds.
            return std::pair{cell, cell};
        });
    const FitState flags = *state;

    pui::Div box = pui::div();
    box.style() = label.style();
    pui::AnyElement text = flags.squeezed
                               ? pui::AnyElement(pui::div().invisible().child(label.text()))
                               : pui::AnyElement(label.text());
    pui::Div shown = std::move(box)
                         .id(label.id())
                         .relative_position()
                         .min_w(pui::px(20))
                         .overflow_hidden()
                         .whitespace_nowrap()
                         .text_ellipsis()
                         .child(std::move(text))
                         .child(measuring_probe(label.threshold(), label.text(), state));
    if (flags.overflows && !flags.squeezed)
        return std::move(shown).tooltip(components::tooltip::tip({label.text(), {}, {}, {}}));
    return shown;
}

}  // namespace ui::fit
