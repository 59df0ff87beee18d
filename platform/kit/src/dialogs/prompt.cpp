/*
 * Asks the user a question in a window and hands back a pending answer. The platform's own prompt
 * is used when it provides one; otherwise a modal card is drawn through the window's Root. Cards
 * queue per window in a global, one shown at a time and the rest in order of asking. Clicks and
 * keys on the shown card all end in answer_prompt, which sends the chosen index through the card's
 * one-shot sender and then brings up the next card or hides the prompt.
 */
#include "platform/kit/dialogs/prompt.hpp"

#include <deque>
#include <map>

#include "components/surfaces.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/theme.hpp"
#include "platform/kit/window_chrome.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

// Between the plain answers and the cancel answer.
constexpr float prompt_answer_gap = 24;

// One question with its focus handle and the sending half of its answer channel. The sender is
// optional because sending consumes it; it is emptied after the one answer.
struct PromptCard {
    ui::PromptRequest request;
    ui::FocusHandle focus;
    std::optional<ui::OneshotSender<PromptAnswerIndex>> answer;

    ui::AnyElement render(ui::Window& window, ui::Context<PromptCard>& cx);
};

// The kit-drawn prompts per window: the one shown and those waiting behind it.
struct WindowPrompts {
    // Cards wait only while another is shown: prompt() fills an empty shown slot first, and
    // answer_prompt refills it from the front of the queue. An emptied queue stays in the map
    // until its window closes.
    struct Queue {
        std::optional<ui::Entity<PromptCard>> shown;
        std::deque<ui::Entity<PromptCard>> waiting;
    };
    std::map<ui::WindowId, Queue> windows;
    ui::Subscription window_closed;
};

// The global, made on first use; a closed window's prompts go with it, which dismisses them.
void ensure_prompts(ui::App& app) {
    if (app.has_global<WindowPrompts>()) return;
    WindowPrompts prompts;
    // The subscription is stored in the global it serves, so both live equally long. The callback
    // is not told which window closed, so it drops each entry whose window can no longer be found.
    prompts.window_closed = app.on_window_closed([](ui::App& a) {
        a.update_global<WindowPrompts>([](WindowPrompts& p, ui::App& inner) {
            std::erase_if(p.windows,
                          [&](const auto& entry) { return !inner.find_window(entry.first); });
        });
    });
    app.set_global(std::move(prompts));
}

// The focus handle is read before Root is updated and is passed along with the view, since the
// view handed over is type-erased and no longer gives access to the card's fields.
void show(ui::Window& window, ui::App& app, const ui::Entity<PromptCard>& card) {
    const ui::FocusHandle focus = app.read(card).focus;
    Root::update(window, app, [&](Root& root, ui::Window& w, ui::Context<Root>& cx) {
        root.show_prompt(ui::AnyView(card), focus, w, cx);
    });
}

// Answers the card when it is the window's shown prompt, then shows the next or hides.
void answer_prompt(ui::Window& window, ui::App& app, ui::EntityId card_id,
                   PromptAnswerIndex choice) {
    std::optional<ui::Entity<PromptCard>> answered;
    std::optional<ui::Entity<PromptCard>> next;
    app.update_global<WindowPrompts>([&](WindowPrompts& prompts, ui::App&) {
        auto found = prompts.windows.find(window.id());
        if (found == prompts.windows.end()) return;
        WindowPrompts::Queue& queue = found->second;
        // A card that is no longer the shown one is ignored, so a second click or key press for
        // the same card cannot answer the card that followed it.
        if (!queue.shown || queue.shown->entity_id() != card_id) return;
        answered = std::move(queue.shown);
        // Moving out of an optional leaves it engaged with a moved-from entity, so it has to be
        // reset for the slot to count as empty.
        queue.shown.reset();
        if (!queue.waiting.empty()) {
            next = std::move(queue.waiting.front());
            queue.waiting.pop_front();
            queue.shown = next;
        }
    });
    if (!answered) return;
    // The queue already names the next card when the answer goes out. The local handle keeps the
    // answered card alive until this function ends, although the queue has let go of it.
    app.update(*answered, [&](PromptCard& card, ui::Context<PromptCard>&) {
        if (card.answer) std::move(*card.answer).send(choice);
        card.answer.reset();
    });
    if (next) {
        show(window, app, *next);
    } else {
        Root::update(window, app, [](Root& root, ui::Window& w, ui::Context<Root>& cx) {
            root.hide_prompt(w, cx);
        });
    }
}

std::string_view icon_of(ui::PromptLevel level) {
    switch (level) {
        case ui::PromptLevel::Info:
            return "info";
        case ui::PromptLevel::Warning:
            return "triangle-alert";
        case ui::PromptLevel::Critical:
            return "circle-alert";
    }
    return "info";
}

// The first answer with the Default role counts. With none, the result is empty and Enter is left
// unhandled by the card.
std::optional<std::size_t> default_answer(const ui::PromptRequest& request) {
    for (std::size_t i = 0; i < request.answers.size(); ++i) {
        if (request.answers[i].role == ui::AnswerRole::Default) return i;
    }
    return std::nullopt;
}

ui::AnyElement PromptCard::render(ui::Window& window, ui::Context<PromptCard>& cx) {
    const Theme& t = Theme::global(cx);
    const ui::EntityId self = cx.entity_id();
    const ui::Size viewport = window.viewport_size();
    const std::optional<std::size_t> enter = default_answer(request);

    ui::Div text = ui::div().flex_col().flex_1().min_w(ui::px(0)).gap(4).child(
        ui::div().text_size(14).line_height(20).font_weight(600).child(request.message));
    if (request.detail) {
        text = std::move(text).child(ui::div()
                                         .text_size(13)
                                         .line_height(18)
                                         .text_color(t.colour(ThemeKey::MutedForeground))
                                         .child(*request.detail));
    }
    const ui::Hsla icon_colour = request.level == ui::PromptLevel::Critical
                                     ? t.colour(ThemeKey::DangerBackground)
                                     : t.colour(ThemeKey::Foreground);
    // Right-aligned as Linux desktops set them: the plain answers ("Don’t Save") first, kept
    // apart from the cancel answer by a gap, and the default answer last.
    std::vector<std::size_t> order;
    for (ui::AnswerRole role : {ui::AnswerRole::Plain, ui::AnswerRole::Cancel, ui::AnswerRole::Default}) {
        for (std::size_t i = 0; i < request.answers.size(); ++i) {
            if (request.answers[i].role == role) order.push_back(i);
        }
    }
    ui::Div buttons = ui::div().flex_row().justify_end().gap(8);
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        const ui::PromptAnswer& a = request.answers[i];
        // True only for a plain answer directly followed by one of another role, so a prompt with
        // nothing but plain answers gets no extra gap.
        const bool last_plain = a.role == ui::AnswerRole::Plain && n + 1 < order.size() &&
                                request.answers[order[n + 1]].role != ui::AnswerRole::Plain;
        buttons = std::move(buttons).child(
            Button(ui::ElementId("kit-prompt-answer", static_cast<std::int64_t>(i)))
                .label(a.label)
                .variant(a.role == ui::AnswerRole::Default ? ButtonVariant::Primary
                                                           : ButtonVariant::Outline)
                .on_click([self, i](const ui::ClickEvent&, ui::Window& w, ui::App& app) {
                    answer_prompt(w, app, self, i);
                }));
        // The spacer is itself a child of the row, so the row's gap of 8 falls on both sides of
        // it: 8 + (24 - 16) + 8 gives the 24 wanted.
        if (last_plain) buttons = std::move(buttons).child(ui::div().w(ui::px(prompt_answer_gap - 16)));
    }

    ui::Div card =
        card_surface(ui::div(), t)
            .id("kit-prompt-card")
            .flex_col()
            .gap(20)
            .w(ui::px(420))
            .max_w(ui::px(std::max(0.f, viewport.width - 32)))
            .p(20)
            .track_focus(focus)
            .focus_scope()
            .role(ui::Role::Dialog)
            .accessible_label(request.message)
            .accessible_description(request.detail.value_or(""))
            .on_key_down([self, enter](const ui::KeyDownEvent& e, ui::Window& w, ui::App& app) {
                // Any held modifier leaves the key to other handlers, so Shift+Enter does not pick
                // the default answer.
                if (e.keystroke.modifiers != ui::Modifiers{}) return;
                if (e.keystroke.key == "escape") {
                    w.stop_propagation();
                    // Escape answers with no index, whether or not the request has a Cancel
                    // answer; clicking a Cancel button sends that button's index instead.
                    answer_prompt(w, app, self, std::nullopt);
                } else if (e.keystroke.key == "enter" && enter) {
                    w.stop_propagation();
                    answer_prompt(w, app, self, *enter);
                }
            })
            .child(ui::div()
                       .flex_row()
                       .gap(12)
                       .child(ui::div()
                                  .flex_shrink_0()
                                  .text_color(icon_colour)
                                  .child(icon(icon_of(request.level), 24)))
                       .child(std::move(text)))
            .child(std::move(buttons));
    return ui::div()
        .id("kit-prompt")
        .absolute()
        .inset_0()
        .flex_col()
        .items_center()
        .justify_center()
        .bg(t.colour(ThemeKey::Overlay))
        .occlude()
        .child(title_bar_drag_area(window))
        .child(std::move(card));
}

}  // namespace

ui::Pending<PromptAnswerIndex> prompt(ui::Window& window, ui::App& app, ui::PromptLevel level,
                                      std::string message, std::optional<std::string> detail,
                                      std::vector<ui::PromptAnswer> answers) {
    ui::PromptRequest request{level, std::move(message), std::move(detail), std::move(answers)};
    // A native prompt bypasses the card, the queue and Root entirely, so it does not wait behind
    // kit-drawn prompts.
    if (auto native = app.platform().native_prompt(request)) {
        return ui::Pending<PromptAnswerIndex>(std::move(*native), std::nullopt);
    }
    auto [sender, receiver] = ui::oneshot<PromptAnswerIndex>();
    ui::Entity<PromptCard> card = app.new_entity<PromptCard>([&](ui::Context<PromptCard>&) {
        return PromptCard{std::move(request), app.new_focus_handle(), std::move(sender)};
    });
    // The global has to exist before the update below, and answer_prompt relies on it too.
    ensure_prompts(app);
    const bool first = app.update_global<WindowPrompts>([&](WindowPrompts& prompts, ui::App&) {
        // Indexing creates the window's queue on its first prompt.
        WindowPrompts::Queue& queue = prompts.windows[window.id()];
        if (queue.shown) {
            queue.waiting.push_back(card);
            return false;
        }
        queue.shown = card;
        return true;
    });
    // A card that had to wait is shown later by answer_prompt, once those ahead of it are
    // answered.
    if (first) show(window, app, card);
    return ui::Pending<PromptAnswerIndex>(std::move(receiver), std::nullopt);
}

bool has_prompt(const ui::Window& window, ui::App& app) {
    // Reports what Root holds; a native prompt is never handed to Root here and so does not count
    // by this path.
    return Root::read(window, app).has_prompt();
}

}  // namespace platform::kit
