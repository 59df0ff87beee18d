/*
 * Builds the element for a text input or text area over a shared TextInputState. Key actions,
 * typed text and mouse presses all become updates of that state, which holds the edit model. In
 * each frame prepare measures the text, settles the scroll and stores box and layout in the
 * state's Frame; paint then draws the result and registers the input and drag handlers. Mouse
 * handlers read the Frame to turn a window point into a text offset, so they do nothing until a
 * first frame has been prepared.
 */
#include "platform/kit/components/text_input.hpp"

#include <algorithm>

#include "platform/kit/actions.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

using State = ui::Entity<TextInputState>;
using Cx = ui::Context<TextInputState>;

// Besides the drawn width, this is the extra room horizontal scrolling leaves so that a caret
// after the last character still shows.
constexpr float caret_width = 1.5f;

// Runs f(TextInputState&, Window&, Context&) for an action of kind A.
template <class A, class F>
ui::Div on(ui::Div d, const State& state, F f) {
    // The handler holds its own copies of the entity and of f, since it runs long after this call
    // has returned.
    return std::move(d).on_action<A>([state, f](const A&, ui::Window& w, ui::App& app) {
        app.update(state, [&](TextInputState& s, Cx& cx) { f(s, w, cx); });
    });
}

template <class A>
ui::Div motion(ui::Div d, const State& state, Motion m, bool extend) {
    return on<A>(std::move(d), state,
                 [m, extend](TextInputState& s, ui::Window&, Cx& cx) { s.move(m, extend, cx); });
}

// Vertical moves go through move_line instead of a Motion because their target depends on the
// drawn layout. Direction is -1 for up and +1 for down.
template <class A>
ui::Div line_move(ui::Div d, const State& state, int direction, bool extend) {
    return on<A>(std::move(d), state, [direction, extend](TextInputState& s, ui::Window&, Cx& cx) {
        s.move_line(direction, extend, cx);
    });
}

// The model operation is a template argument, so the lambda captures nothing. Its bool result goes
// back through the edit callback; callbacks that only touch the cursor, selection or composition
// return false there.
template <class A, bool (TextEditModel::*op)()>
ui::Div edit(ui::Div d, const State& state) {
    return on<A>(std::move(d), state, [](TextInputState& s, ui::Window&, Cx& cx) {
        s.edit([](TextEditModel& m) { return (m.*op)(); }, cx);
    });
}

// The kit's editing bindings of the "Input" context, handled on the input.
ui::Div with_commands(ui::Div d, const State& s) {
    using namespace input;
    // Each call consumes d and returns it with one more handler, so the result has to be assigned
    // back before d is used again.
    d = motion<Left>(std::move(d), s, Motion::Left, false);
    d = motion<Right>(std::move(d), s, Motion::Right, false);
    d = motion<SelectLeft>(std::move(d), s, Motion::Left, true);
    d = motion<SelectRight>(std::move(d), s, Motion::Right, true);
    d = motion<MoveToPreviousWord>(std::move(d), s, Motion::WordLeft, false);
    d = motion<MoveToNextWord>(std::move(d), s, Motion::WordRight, false);
    d = motion<SelectToPreviousWordStart>(std::move(d), s, Motion::WordLeft, true);
    d = motion<SelectToNextWordEnd>(std::move(d), s, Motion::WordRight, true);
    d = motion<Home>(std::move(d), s, Motion::LineStart, false);
    d = motion<End>(std::move(d), s, Motion::LineEnd, false);
    d = motion<SelectHome>(std::move(d), s, Motion::LineStart, true);
    d = motion<SelectEnd>(std::move(d), s, Motion::LineEnd, true);
    d = motion<MoveToStart>(std::move(d), s, Motion::Start, false);
    d = motion<MoveToEnd>(std::move(d), s, Motion::End, false);
    d = motion<SelectToStart>(std::move(d), s, Motion::Start, true);
    d = motion<SelectToEnd>(std::move(d), s, Motion::End, true);
    d = line_move<Up>(std::move(d), s, -1, false);
    d = line_move<Down>(std::move(d), s, +1, false);
    d = line_move<SelectUp>(std::move(d), s, -1, true);
    d = line_move<SelectDown>(std::move(d), s, +1, true);
    d = edit<Backspace, &TextEditModel::backspace>(std::move(d), s);
    d = edit<Delete, &TextEditModel::delete_forward>(std::move(d), s);
    d = edit<DeleteToPreviousWordStart, &TextEditModel::delete_word_backward>(std::move(d), s);
    d = edit<DeleteToNextWordEnd, &TextEditModel::delete_word_forward>(std::move(d), s);
    d = edit<Undo, &TextEditModel::undo>(std::move(d), s);
    d = edit<Redo, &TextEditModel::redo>(std::move(d), s);
    d = on<SelectAll>(std::move(d), s,
                      [](TextInputState& t, ui::Window&, Cx& cx) { t.select_all(cx); });
    d = on<Copy>(std::move(d), s, [](TextInputState& t, ui::Window&, Cx& cx) { t.copy(cx); });
    d = on<Cut>(std::move(d), s, [](TextInputState& t, ui::Window&, Cx& cx) { t.cut(cx); });
    d = on<Paste>(std::move(d), s, [](TextInputState& t, ui::Window&, Cx& cx) { t.paste(cx); });
    d = on<Enter>(std::move(d), s,
                  [](TextInputState& t, ui::Window&, Cx& cx) { t.enter(false, cx); });
    return on<SecondaryEnter>(std::move(d), s,
                              [](TextInputState& t, ui::Window&, Cx& cx) { t.enter(true, cx); });
}

// Text that may be typed: no control characters (a line break only in a text area).
bool typeable(std::string_view text, bool multiline) {
    // The test runs byte by byte. The cast matters where char is signed: the bytes of a UTF-8 "é"
    // would be negative and fall under 0x20, whereas as unsigned values they pass. A tab is
    // refused in both kinds of input, and so is empty text.
    return !text.empty() && std::none_of(text.begin(), text.end(), [multiline](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && !(multiline && c == '\n')) || c == 0x7f;
    });
}

// The input's text handler for the window: typed and committed text, and compositions.
ui::InputHandler input_handler(const State& state, ui::Bounds caret) {
    ui::InputHandler handler;
    handler.insert_text = [state](std::string_view text, ui::Window&, ui::App& a) {
        a.update(state, [&](TextInputState& s, Cx& cx) {
            // Refused text leaves before the edit, so it neither touches the model nor counts as a
            // change.
            if (!typeable(text, s.model().multiline())) return;
            s.edit(
                [&](TextEditModel& m) {
                    // With a composition open the text takes the place of the preedit; otherwise
                    // it is typed at the cursor.
                    return m.preedit().empty() ? m.type(text) : m.commit_preedit(text);
                },
                cx);
        });
    };
    handler.set_composition = [state](std::string_view text, ui::Window&, ui::App& a) {
        a.update(state, [&](TextInputState& s, Cx& cx) {
            // The comma expression yields false: a composition in progress is not yet a change of
            // the text.
            s.edit([&](TextEditModel& m) { return m.set_preedit(text), false; }, cx);
        });
    };
    handler.caret = caret;
    return handler;
}

// Where a window point falls in the text drawn last.
std::size_t offset_at(const TextInputState::Frame& f, ui::Point p) {
    // Window point to text point: with the box at x 100 and a scroll of 30, a pointer at x 140
    // falls at 70 in the text. The layout must exist, which callers check first.
    return f.layout->offset_at(p - f.bounds.origin + f.scroll);
}

// What one frame draws, worked out once layout is final.
struct Drawing {
    std::string text;  // with the input method's composition, or the placeholder
    bool placeholder = false;
    ui::TextStyle style;
    // Layout of the text above, so of the placeholder when that is shown; the Frame keeps the
    // layout of the real text instead.
    std::shared_ptr<const TextLayout> layout;
    ui::Point origin;  // the text's top-left corner in the window
    std::vector<ui::Bounds> selection;
    // Set only while the input has the focus.
    std::optional<ui::Bounds> caret;
    std::optional<ui::Bounds> composition;  // the underline under the preedit
};

// Keeps the caret inside the box (only when it or the text changed since the last frame, so
// that the wheel can scroll a text area away from it) and the scroll inside the text.
void scroll_into_view(TextInputState::Frame& f, const TextLayout& layout, std::size_t caret,
                      std::size_t length, bool multiline) {
    const ui::Size box = f.bounds.size;
    const ui::Point at = layout.position_of(caret);
    // A missing layout means nothing has been drawn yet, so the first frame places the caret too.
    if (caret != f.caret_drawn || length != f.length_drawn || !f.layout) {
        if (multiline) {
            // The allowed range runs from the caret line at the bottom of the box to the caret
            // line at its top. With a line height of 20, a box of 100 and the caret at y 200 the
            // range is 120 to 200, so a scroll of 0 becomes 120 while one of 150 stays.
            f.scroll.y = std::clamp(f.scroll.y, at.y + layout.line_height() - box.height, at.y);
        } else {
            f.scroll.x = std::clamp(f.scroll.x, at.x + caret_width - box.width, at.x);
        }
    }
    // Runs in every frame, since deleted text or a larger box can leave the old scroll past the
    // end. The inner max keeps the range valid when the text is smaller than the box, which pins
    // the scroll at 0.
    f.scroll.x =
        std::clamp(f.scroll.x, 0.f, std::max(0.f, layout.width() + caret_width - box.width));
    f.scroll.y = std::clamp(f.scroll.y, 0.f, std::max(0.f, layout.height() - box.height));
    f.caret_drawn = caret;
    f.length_drawn = length;
}

// Works in a fixed order: measure, scroll, then store the layout. The scroll step compares with
// what the last frame left behind, and the origin that places everything else needs the final
// scroll.
Drawing prepare(const State& state, ui::Bounds bounds, ui::Window& w, ui::App& app) {
    const TextInputState& s = app.read(state);
    const TextEditModel& m = s.model();
    const Theme& theme = Theme::global(app);
    TextInputState::Frame& f = *s.frame();
    Drawing d;
    d.text = m.display_text();
    d.style = w.text_style();
    // The style itself must not wrap or shorten the text; line breaks come from the width passed
    // to the measurement.
    d.style.nowrap = true;
    d.style.ellipsis = false;
    // A single-line input has no wrap width, so long text runs on and scrolls sideways.
    const std::optional<float> wrap =
        m.multiline() ? std::optional(bounds.size.width) : std::nullopt;
    auto layout = std::make_shared<const TextLayout>(
        TextLayout::measure(d.text, d.style, w.text_system(), wrap));
    const TextRange preedit = m.preedit_range();
    // During a composition the caret stands at the end of the preedit, as an offset into the
    // displayed text.
    const std::size_t caret = m.preedit().empty() ? m.cursor() : preedit.end;
    f.bounds = bounds;
    scroll_into_view(f, *layout, caret, d.text.size(), m.multiline());
    // Stored after scroll_into_view, which reads the old value to recognise the first frame. Mouse
    // handlers and vertical moves use this layout until the next frame.
    f.layout = layout;
    d.origin = bounds.origin - f.scroll;
    // Moves a rectangle from text coordinates to window coordinates; the origin already contains
    // the scroll.
    auto placed = [&](ui::Bounds b) { return ui::Bounds{b.origin + d.origin, b.size}; };
    if (m.preedit().empty()) {
        for (const ui::Bounds& b : layout->selection_rects(m.selection()))
            d.selection.push_back(placed(b));
    } else {
        // The underline is the bottom pixel row of the rectangle: one at y 0 with height 20 gives
        // a strip at y 19.
        for (const ui::Bounds& b : layout->selection_rects(preedit)) {
            d.composition =
                placed({{b.origin.x, b.origin.y + b.size.height - 1}, {b.size.width, 1}});
        }
    }
    if (w.is_focused(s.focus_handle())) {
        d.caret = placed({layout->position_of(caret), {caret_width, layout->line_height()}});
    }
    // Comes after the Frame has taken the layout of the empty text, so a press on the placeholder
    // maps to an offset in the real text and not in the placeholder.
    if (d.text.empty() && !s.placeholder().empty()) {
        d.text = s.placeholder();
        d.placeholder = true;
        d.style.color = theme.colour(ThemeKey::MutedForeground);
        layout = std::make_shared<const TextLayout>(
            TextLayout::measure(d.text, d.style, w.text_system(), wrap));
    }
    d.layout = std::move(layout);
    return d;
}

// Paint order sets what covers what: selection first, then glyphs, then the underline and the
// caret on top.
void paint(const State& state, const Drawing& d, ui::Window& w, ui::App& app) {
    const Theme& theme = Theme::global(app);
    auto quad = [](ui::Bounds b, ui::Hsla c) {
        return ui::Quad{b, {}, ui::Background{c, {}}, {}, ui::transparent_black()};
    };
    for (const ui::Bounds& b : d.selection)
        w.paint_quad(quad(b, theme.colour(ThemeKey::SelectionBackground)));
    for (const VisualLine& line : d.layout->lines()) {
        if (line.range.empty()) continue;
        const std::string_view text =
            std::string_view(d.text).substr(line.range.start, line.range.size());
        // Each visual line is shaped on its own without a width, because the layout has already
        // settled the breaks; that is why only the first resulting line is used.
        auto shaped = w.text_system().layout(text, d.style, std::nullopt);
        if (shaped->lines.empty()) continue;
        w.paint_glyphs(ui::GlyphRun{
            {d.origin.x, d.origin.y + line.y}, d.layout->line_height(), shaped->lines[0], d.style});
    }
    if (d.composition) w.paint_quad(quad(*d.composition, d.style.color));
    if (d.caret) w.paint_quad(quad(*d.caret, theme.colour(ThemeKey::Caret)));
    // Without a caret, as when the input lacks the focus, an empty rectangle at the text's origin
    // stands in for it.
    w.handle_input(app.read(state).focus_handle(),
                   input_handler(state, d.caret.value_or(ui::Bounds{d.origin, {}})));

    // A drag that began with a press in the input moves the selection's end, wherever the
    // pointer goes, until the button comes up.
    const std::shared_ptr<TextInputState::Frame> frame = app.read(state).frame();
    // The drag handlers are registered only in frames painted while a selection drag is on.
    if (!frame->selecting) return;
    w.on_mouse_event<ui::MouseMoveEvent>(
        [state, frame](const ui::MouseMoveEvent& e, ui::Phase phase, ui::Window&, ui::App& a) {
            // A move with no button down is ignored, which covers a release that never reached the
            // window.
            if (phase != ui::Phase::Capture || !e.pressed_button || !frame->layout) return;
            a.update(state, [&](TextInputState& s, Cx& cx) {
                s.edit(
                    [&](TextEditModel& m) {
                        // The true argument extends the selection, so its other end stays where
                        // the press put it.
                        return m.set_cursor(offset_at(*frame, e.position), true), false;
                    },
                    cx);
            });
        });
    w.on_mouse_event<ui::MouseUpEvent>(
        [frame](const ui::MouseUpEvent&, ui::Phase phase, ui::Window&, ui::App&) {
            if (phase == ui::Phase::Capture) frame->selecting = false;
        });
}

// A height makes this a text area with wheel scrolling; without one the box is a single line high.
ui::AnyElement input_element(const State& state, std::optional<float> height, ui::Window& window,
                             ui::App& app) {
    window.record_view(state.entity_id());  // a notify of the state draws the window again
    const TextInputState& s = app.read(state);
    ui::Div d = ui::div()
                    .role(ui::Role::TextInput)
                    .accessible_label(s.accessible_name())
                    .value_text(s.text())
                    .key_context(input_context)
                    .track_focus(s.focus_handle())
                    .cursor(ui::Cursor::IBeam)
                    .relative_position()
                    .overflow_hidden()
                    .w_full()
                    .h(ui::px(height.value_or(window.text_style().line_height)))
                    .on_mouse_down(ui::MouseButton::left(),
                                   [state](const ui::MouseDownEvent& e, ui::Window&, ui::App& a) {
                                       a.update(state, [&](TextInputState& t, Cx& cx) {
                                           const auto& frame = t.frame();
                                           if (!frame->layout) return;
                                           const std::size_t at = offset_at(*frame, e.position);
                                           // One click sets the cursor, or extends the selection
                                           // with shift held; two select the segment under the
                                           // pointer; three or more select everything.
                                           t.edit(
                                               [&](TextEditModel& m) {
                                                   if (e.click_count >= 3) {
                                                       m.select_all();
                                                   } else if (e.click_count == 2) {
                                                       m.select_segment_at(at);
                                                   } else {
                                                       m.set_cursor(at, e.modifiers.shift);
                                                   }
                                                   return false;
                                               },
                                               cx);
                                           // Only a single click starts a drag, so a small
                                           // movement after a double click does not disturb the
                                           // selected segment.
                                           frame->selecting = e.click_count == 1;
                                       });
                                   });
    if (height) {
        d = std::move(d).on_scroll_wheel([state](const ui::ScrollWheelEvent& e, ui::Window& w,
                                                 ui::App& a) {
            const auto& frame = a.read(state).frame();
            if (!frame->layout) return;
            const float before = frame->scroll.y;
            const float room = std::max(0.f, frame->layout->height() - frame->bounds.size.height);
            // With 300 of text in a box of 100 there is room for 200, so a scroll of 190 moved on
            // by 30 stops at 200.
            frame->scroll.y =
                std::clamp(before - e.delta.pixel_delta(frame->layout->line_height()).y, 0.f, room);
            // At either end the event is not stopped, so an enclosing scroller can still receive
            // it.
            if (frame->scroll.y != before) {
                w.stop_propagation();
                w.refresh();
            }
        });
    }
    // The first canvas callback returns the Drawing that the second receives, once the final
    // bounds are known. Filling the parent makes those bounds the input's own box.
    return std::move(with_commands(std::move(d), state))
        .child(ui::canvas([state](ui::Bounds b, ui::Window& w,
                                  ui::App& a) { return prepare(state, b, w, a); },
                          [state](ui::Bounds, Drawing& drawing, ui::Window& w, ui::App& a) {
                              paint(state, drawing, w, a);
                          })
                   .size_full());
}

// Holds the arguments until render, when the window and app needed to build the element are at
// hand.
struct InputComponent {
    State state;
    std::optional<float> height;
    ui::AnyElement render(ui::Window& window, ui::App& app) && {
        return input_element(state, height, window, app);
    }
};

}  // namespace

ui::AnyElement text_input(const ui::Entity<TextInputState>& state) {
    return InputComponent{state, std::nullopt};
}

// The height sets only the box and the wheel handling. Wrapping and line breaks follow the state's
// own multiline flag, so pass a state created with it set.
ui::AnyElement text_area(const ui::Entity<TextInputState>& state, float height) {
    return InputComponent{state, height};
}

}  // namespace platform::kit
