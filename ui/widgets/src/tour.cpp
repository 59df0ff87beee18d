/*
 * Runs a step-by-step tour that dims the window around one named element at a time and puts a card
 * beside it. Elements report their bounds under a name while they are drawn, into one
 * application-wide map keyed by window and name, and the tour's render looks up the current step
 * there. Render works on bounds from an earlier draw, then empties the window's entries so that
 * only elements still being drawn come back. A step may therefore take several frames: scrolling
 * its anchor into view, waiting for it to appear, or being passed over. Buttons and keys lead to
 * the same start, advance, back and finish transitions, which change the step and ask for a
 * redraw.
 */
#include "ui/widgets/tour.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "base/log.hpp"
#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/anchored.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/deferred.hpp"
#include "platform/ui/div.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/easing.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"

namespace ui::components::tour {

namespace pui = platform::ui;
using namespace std::chrono_literals;

namespace {

constexpr float gap = 16;
constexpr float margin = 8;
// The space left clear around the anchor. The scrims, the ring and the scrolling into view all use
// it, so the ring sits exactly on the edge of the opening and is itself scrolled into view.
constexpr float hole = 4;

// Where an anchor was drawn: its bounds, and for one inside a scrolled area that area's scroll
// and the part of the window it showed then.
struct AnchorRecord {
    pui::Bounds bounds;
    std::optional<pui::ScrollHandle> scroll;
    std::optional<pui::Bounds> visible;
};

// The application global: one shared map, so that registering and clearing notify nobody.
struct TourAnchors {
    using Key = std::pair<pui::WindowId, std::string>;
    std::shared_ptr<std::map<Key, AnchorRecord>> anchors =
        std::make_shared<std::map<Key, AnchorRecord>>();
};

// Returns null only when nothing has registered yet and create is false, so lookups and clearing
// never make the global. The raw pointer is owned by the global's shared_ptr.
std::map<TourAnchors::Key, AnchorRecord>* anchors(pui::App& app, bool create) {
    if (!app.has_global<TourAnchors>()) {
        if (!create) return nullptr;
        app.set_global(TourAnchors{});
    }
    return app.global<TourAnchors>().anchors.get();
}

void clear_window_anchors(pui::WindowId window, pui::App& app) {
    auto* map = anchors(app, false);
    if (!map) return;
    // The window id is the first half of the key, so the entries of other windows stay.
    std::erase_if(*map, [window](const auto& entry) { return entry.first.first == window; });
}

std::vector<pui::BoxShadow> card_shadows(const ThemeColours& c) {
    // In both themes the second shadow has no offset or blur and a spread of 1, which makes it a
    // thin outline round the card: white on dark, black on light.
    if (c.dark)
        return {{pui::hsla(0, 0, 0, 0.6f), {0, 20}, 60, 0},
                {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
    return {{pui::hsla(0, 0, 0, 0.18f), {0, 16}, 48, 0}, {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
}

// The pointer refers into the map, so it dangles once clear_window_anchors erases the entry. Copy
// what is needed before clearing.
const AnchorRecord* find_record(const std::string& name, pui::WindowId window, pui::App& app) {
    auto* map = anchors(app, false);
    if (!map) return nullptr;
    auto found = map->find({window, name});
    return found == map->end() ? nullptr : &found->second;
}

// How far the offset moves one axis so that [start, end) shows inside [from, to): the start
// first when the anchor is larger than the area.
float reveal_delta(float start, float end, float from, float to) {
    // Showing [190, 230) in [0, 200) gives 30, and [-10, 30) gives -10. An anchor longer than the
    // area lines up its start even if its end is then cut off.
    if (start < from || end - start > to - from) return start - from;
    if (end > to) return end - to;
    return 0;
}

// Scrolls the record's area so that the anchor shows whole; false when it shows already or the
// area can scroll no further that way.
bool scroll_into_view(const AnchorRecord& record) {
    // An anchor registered without a scroll handle has nothing to move, so it is shown wherever it
    // is.
    if (!record.scroll || !record.visible) return false;
    const pui::Bounds& a = record.bounds;
    const pui::Bounds& v = *record.visible;
    pui::ScrollHandle scroll = *record.scroll;
    const pui::Point now = scroll.offset();
    const pui::Point most = scroll.max_offset();
    // The anchor is widened by the hole on both sides before measuring. With an area of 0 to 200
    // and an anchor from 190 to 230, the padded range is 186 to 234 and the delta 34; an offset of
    // 50 would become 84, but a maximum of 60 holds it there.
    const pui::Point wanted{
        std::clamp(now.x + reveal_delta(a.origin.x - hole, a.origin.x + a.size.width + hole,
                                        v.origin.x, v.origin.x + v.size.width),
                   0.f, std::max(most.x, 0.f)),
        std::clamp(now.y + reveal_delta(a.origin.y - hole, a.origin.y + a.size.height + hole,
                                        v.origin.y, v.origin.y + v.size.height),
                   0.f, std::max(most.y, 0.f))};
    // Comparing after the clamp is what ends the scrolling: an area already at its limit gives the
    // same offset, so render goes on to draw the step instead of asking for frames without end.
    if (wanted == now) return false;
    scroll.set_offset(wanted);
    return true;
}

pui::Div placed(pui::Bounds b) {
    return pui::div()
        .absolute()
        .left(pui::px(b.origin.x))
        .top(pui::px(b.origin.y))
        .w(pui::px(b.size.width))
        .h(pui::px(b.size.height));
}

}  // namespace

// Tries the right of the anchor, then the left, then centres the card below it, or above when
// there is no room below. An anchor at x 100 and 50 wide puts the card at 166, provided 166 plus
// the card width stays 8 short of the window's right edge.
pui::Point place_tour_card(pui::Bounds a, pui::Size window) {
    const float x = a.origin.x, y = a.origin.y, w = a.size.width, h = a.size.height;
    const float W = window.width, H = window.height;
    float left, top;
    if (W - margin >= x + w + gap + card_width) {
        left = x + w + gap;
        top = y;
    } else if (x - gap - card_width >= margin) {
        left = x - gap - card_width;
        top = y;
    } else {
        left = x + w / 2 - card_width / 2;
        top = H >= y + h + gap + card_height ? y + h + gap : y - gap - card_height;
    }
    // The inner max matters in a window smaller than the card: the upper limit would fall below
    // the margin, so the card stays at the margin and overflows on the far side. The clamp also
    // pulls back a card placed above an anchor that has too little room there.
    left = std::min(std::max(left, margin), std::max(W - card_width - margin, margin));
    top = std::min(std::max(top, margin), std::max(H - card_height - margin, margin));
    return {left, top};
}

// The four boxes are above, below, left and right, and they don't overlap, so a translucent scrim
// is nowhere painted twice. For an anchor at (100, 50) sized 40 by 20 in a 400 by 300 window, the
// top box is 46 high, the bottom starts at 74, the left is 96 wide and the right starts at 144,
// leaving a 48 by 28 opening.
std::array<pui::Bounds, 4> tour_scrims(pui::Bounds a, pui::Size window) {
    const float x = a.origin.x, y = a.origin.y, w = a.size.width, h = a.size.height;
    const float W = window.width, H = window.height;
    auto box = [](float l, float t, float bw, float bh) {
        // An anchor at or past a window edge would give a negative width or height; such a box
        // becomes empty.
        return pui::Bounds{{l, t}, {std::max(bw, 0.f), std::max(bh, 0.f)}};
    };
    return {box(0, 0, W, y - hole), box(0, y + h + hole, W, H - y - h - hole),
            box(0, y - hole, x - hole, h + 2 * hole),
            box(x + w + hole, y - hole, W - x - w - hole, h + 2 * hole)};
}

void register_tour_anchor(const std::string& name, pui::Bounds bounds, pui::Window& window,
                          pui::App& app, std::optional<pui::ScrollHandle> scroll) {
    // Registering a name again in the same window replaces its record, so with duplicates the last
    // one drawn wins.
    AnchorRecord record{bounds, std::move(scroll), std::nullopt};
    // The content mask is the clip in force at this moment, so a scrolled anchor has to register
    // while its own area is being drawn.
    if (record.scroll) record.visible = window.content_mask();
    (*anchors(app, true))[{window.id(), name}] = std::move(record);
}

std::optional<pui::Bounds> find_tour_anchor(const std::string& name, pui::WindowId window,
                                            pui::App& app) {
    const AnchorRecord* record = find_record(name, window, app);
    if (!record) return std::nullopt;
    return record->bounds;
}

// An invisible element that fills the box it is positioned in and registers that box's bounds each
// time it is laid out for drawing. It has no paint callback.
pui::AnyElement tour_anchor(std::string name, std::optional<pui::ScrollHandle> scroll) {
    return pui::canvas([name = std::move(name), scroll = std::move(scroll)](
                           pui::Bounds b, pui::Window& w,
                           pui::App& a) { register_tour_anchor(name, b, w, a, scroll); },
                       nullptr)
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .size_full();
}

Tour Tour::create(pui::App& app) {
    Tour tour;
    tour.focus = app.new_focus_handle();
    return tour;
}

void Tour::start(std::vector<TourStep> list, pui::Window& window, pui::Context<Tour>& cx) {
    // An empty list changes nothing, so current always has a step to refer to when it is set here.
    if (list.empty()) return;
    steps = std::move(list);
    current = 0;
    misses = 0;
    // Must come before the tour takes the focus, or finish would have the tour's own handle to
    // give back.
    if (auto focused = window.focused()) saved_focus = *focused;
    window.focus(focus);
    cx.notify();
}

void Tour::finish(bool skipped, pui::Window& window, pui::Context<Tour>& cx) {
    // Makes finishing idempotent: TourFinished goes out once per run, with 1 for a skipped tour
    // and 0 for one that reached its end.
    if (!current) return;
    current.reset();
    if (auto saved = std::exchange(saved_focus, std::nullopt)) window.focus(*saved);
    cx.emit(TourFinished{std::uint8_t(skipped ? 1 : 0)});
    cx.notify();
}

void Tour::advance(pui::Window& window, pui::Context<Tour>& cx) {
    if (!current) return;
    // With three steps, current 2 is the last one, as 2 + 1 reaches the size, and Next ends the
    // tour as completed.
    if (*current + 1 >= steps.size()) {
        finish(false, window, cx);
        return;
    }
    ++*current;
    misses = 0;
    cx.notify();
}

void Tour::back(pui::Window&, pui::Context<Tour>& cx) {
    // Unlike advance, going back at the first step does not end the tour.
    if (!current || *current == 0) return;
    --*current;
    misses = 0;
    cx.notify();
}

bool Tour::points_at(std::string_view anchor) const {
    return current && *current < steps.size() && steps[*current].anchor == anchor;
}

pui::AnyElement Tour::render(pui::Window& window, pui::Context<Tour>& cx) {
    if (!current || *current >= steps.size()) return pui::div();
    const std::size_t step = *current;
    const TourStep& shown = steps[step];
    const AnchorRecord* record = find_record(shown.anchor, window.id(), cx);
    // A copy of the bounds, because record points into the map that is cleared below. The
    // scrolling also has to read the record before that.
    const std::optional<pui::Bounds> anchor = record ? std::optional(record->bounds) : std::nullopt;
    // Shown once it is in view: the next frame draws it scrolled there.
    const bool scrolled = record && scroll_into_view(*record);
    // Without this an element that is gone would keep its old bounds, and its step would go on
    // pointing at an empty place. Clearing also lets the watcher below tell whether the anchor was
    // drawn again.
    clear_window_anchors(window.id(), cx);
    const pui::WeakEntity<Tour> self = cx.weak_entity();
    if (scrolled) {
        // The bounds just read belong to the old scroll offset, so nothing is drawn from them.
        window.request_animation_frame();
        return pui::div().track_focus(focus);  // the keys stay with the tour meanwhile
    }
    if (!anchor) {
        ++misses;
        // An anchor may simply not have been drawn yet, for instance on a page that is just
        // opening. The first three misses each ask for another frame, and the fourth passes over
        // the step.
        if (misses <= 3) {
            window.request_animation_frame();
        } else {
            misses = 0;
            base::log_record(spdlog::level::warn, "ui::tour",
                             "step " + std::to_string(step + 1) + " of " +
                                 std::to_string(steps.size()) + " skipped: its anchor \"" +
                                 shown.anchor + "\" is not shown");
            // Advancing changes the tour and may emit its end, so it waits until this render is
            // over. By then the window or the tour may be gone, hence the id and the weak handle.
            cx.defer([self, id = window.id()](pui::App& app) {
                pui::Window* w = app.find_window(id);
                if (!w) return;
                (void)self.update(app, [&](Tour& t, pui::Context<Tour>& c) { t.advance(*w, c); });
            });
        }
        return pui::div();
    }

    const pui::Size viewport = window.viewport_size();
    const pui::Point at = place_tour_card(*anchor, viewport);
    const ThemeColours& c = theme_colours(cx);
    const bool last = step + 1 == steps.size();
    const std::string number = std::to_string(step + 1), total = std::to_string(steps.size());
    using button::Button;
    using button::ButtonSize;
    using button::ButtonVariant;
    // Wraps an action on the tour as a click handler. Holding the tour weakly keeps the buttons
    // from extending its life.
    auto run = [self](auto f) {
        return [self, f](pui::Window& w, pui::App& a) {
            (void)self.update(a, [&](Tour& t, pui::Context<Tour>& cx) { f(t, w, cx); });
        };
    };
    pui::Div buttons =
        pui::div()
            .mt(14)
            .flex_row()
            .items_center()
            .gap(8)
            .child(Button("tour-skip", std::string(ui_texts(UiText::skip_tour)))
                       .variant(ButtonVariant::Ghost)
                       .size(ButtonSize::Small)
                       .on_click(run([](Tour& t, pui::Window& w, pui::Context<Tour>& cx) {
                           t.finish(true, w, cx);
                       })))
            .child(pui::div().flex_1().flex_basis(pui::relative(0)));
    if (step > 0) {
        buttons = std::move(buttons).child(
            Button("tour-back", std::string(ui_texts(UiText::tour_back)))
                .variant(ButtonVariant::Ghost)
                .size(ButtonSize::Small)
                .on_click(
                    run([](Tour& t, pui::Window& w, pui::Context<Tour>& cx) { t.back(w, cx); })));
    }
    buttons = std::move(buttons).child(
        Button("tour-next", std::string(ui_texts(last ? UiText::done : UiText::tour_next)))
            .variant(ButtonVariant::Primary)
            .size(ButtonSize::Small)
            .on_click(
                run([](Tour& t, pui::Window& w, pui::Context<Tour>& cx) { t.advance(w, cx); })));

    pui::Div card =
        pui::div()
            .id("coach")
            .absolute()
            .left(pui::px(at.x))
            .top(pui::px(at.y))
            .w(pui::px(card_width))
            .p(16)
            .rounded(12)
            .bg(c.surface)
            .flex_col()
            .occlude()
            .shadow(card_shadows(c))
            .child(apply_type_style(pui::div(), CAPTION)
                       .font_weight(600)
                       .text_color(c.text_muted)
                       .child(fill_placeholders(ui_texts(UiText::tour_step_counter),
                                                {{"current", number}, {"total", total}})))
            .child(apply_type_style(pui::div().mt(4), SUBHEADING)
                       .text_color(c.text)
                       .child(shown.title))
            .child(apply_type_style(pui::div().mt(6), BODY)
                       .text_color(c.text_secondary)
                       .child(shown.body))
            .child(std::move(buttons));
    // Reduced motion keeps a shorter fade and drops the movement. Otherwise the card also rises
    // into place: at a progress of 0.25 its top margin is 6, and at 1 it is 0.
    const bool reduced = platform::kit::reduce_motion(cx);
    pui::AnyElement animated =
        pui::with_animation(pui::ElementId("coach", std::int64_t(step)),
                            pui::Animation{reduced ? 80ms : 160ms, true, emphasized_ease},
                            std::move(card), [reduced](pui::Div d, float p) {
                                pui::Div shown = std::move(d).opacity(p);
                                if (reduced) return shown;
                                return std::move(shown).mt((1 - p) * 8);
                            });

    // The bounds this frame is built from. The watcher compares them with what the anchor
    // registers during the same draw.
    const pui::Bounds seen = *anchor;
    auto watcher =
        pui::canvas(
            [](pui::Bounds, pui::Window&, pui::App&) {},
            [self, name = shown.anchor, seen](pui::Bounds, bool&, pui::Window& w, pui::App& a) {
                const auto now = find_tour_anchor(name, w.id(), a);
                // Unchanged bounds end the cycle here. If the anchor moved or vanished, a redraw
                // is requested for the next frame, not in the middle of this one, and render then
                // follows it or counts a miss.
                if (now && *now == seen) return;
                w.on_next_frame([self](pui::Window&, pui::App& app) {
                    (void)self.update(app, [](Tour&, pui::Context<Tour>& cx) { cx.notify(); });
                });
            })
            .absolute();

    pui::Div root =
        pui::div()
            .id("tour")
            .track_focus(focus)
            .on_key_down(listener<pui::KeyDownEvent>(
                self,
                [](Tour& t, const pui::KeyDownEvent& e, pui::Window& w, pui::Context<Tour>& cx) {
                    const std::string& k = e.keystroke.key;
                    if (k == "left") {
                        t.back(w, cx);
                    } else if (k == "right" || k == "enter") {
                        t.advance(w, cx);
                    } else if (k == "escape") {
                        t.finish(true, w, cx);
                    } else {
                        // Other keys return before stop_propagation and travel on. The handled
                        // ones are consumed even when they change nothing, such as left on the
                        // first step.
                        return;
                    }
                    w.stop_propagation();
                }))
            .w(pui::px(viewport.width))
            .h(pui::px(viewport.height))
            .child(std::move(watcher));
    for (const pui::Bounds& part : tour_scrims(*anchor, viewport))
        root = std::move(root).child(placed(part).bg(c.scrim).occlude());
    // The same padded rectangle the scrims leave open. It also carries the step's title and text
    // for assistive technology.
    root = std::move(root)
               .child(placed({{anchor->origin.x - hole, anchor->origin.y - hole},
                              {anchor->size.width + 2 * hole, anchor->size.height + 2 * hole}})
                          .id("tour-ring")
                          .accessible_label(shown.title)
                          .accessible_description(shown.body)
                          .rounded(12)
                          .border(2)
                          .border_color(c.accent))
               .child(std::move(animated));
    // Anchored at the window's origin, so the anchor bounds and the card position, both in window
    // coordinates, apply unchanged.
    return pui::deferred(pui::anchored().position({0, 0}).child(std::move(root))).priority(1);
}

}  // namespace ui::components::tour
