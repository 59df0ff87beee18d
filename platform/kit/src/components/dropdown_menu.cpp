/*
 * Builds popup menus and shows them in a popover opened from a trigger, with submenus beside their
 * rows. A press or key on the trigger builds a fresh PopupMenu into a keyed MenuState, which the
 * popover's content draws level by level. Hover, clicks and keys then move the state's highlight
 * path, whose length is the number of open levels. Choosing an item takes it out of the menu,
 * closes the popover and only then runs it. The menu has to be built before the popover takes the
 * focus, because the focus at that moment becomes the context for the menu's actions.
 */
#include "platform/kit/components/dropdown_menu.hpp"

#include <algorithm>

#include "components/surfaces.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/components/popover.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/shortcut_text.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

// The builder methods return this same object as an rvalue reference, not a new menu, so a chain
// begun on a temporary must be moved into a PopupMenu before the full expression ends.
PopupMenu&& PopupMenu::item(std::string label, std::unique_ptr<ui::Action> action,
                            bool checked) && {
    entries_.push_back(Item{std::move(label), std::move(action), nullptr, checked});
    return std::move(*this);
}

// With no action, the row shows no shortcut, and choosing it runs the handler.
PopupMenu&& PopupMenu::item(std::string label, Handler handler, bool checked) && {
    entries_.push_back(Item{std::move(label), nullptr, std::move(handler), checked});
    return std::move(*this);
}

// Added as asked, even as the first entry or after another separator; only items() leaves those
// out.
PopupMenu&& PopupMenu::separator() && {
    entries_.emplace_back(std::in_place_type<Separator>);
    return std::move(*this);
}

PopupMenu&& PopupMenu::submenu(std::string label, PopupMenu menu) && {
    entries_.push_back(Submenu{std::move(label), std::make_unique<PopupMenu>(std::move(menu))});
    return std::move(*this);
}

// Appends copies of the model's entries, so the model stays usable. A SystemMenu matches no branch
// and is dropped, and the separators around it merge: item, separator, system menu, separator,
// item becomes item, separator, item. A separator at the end stays.
PopupMenu&& PopupMenu::items(const std::vector<MenuItem>& model) && {
    for (const MenuItem& entry : model) {
        if (const auto* a = std::get_if<MenuAction>(&entry.entry)) {
            // An entry without an action is still an item; choosing it closes the menu and does
            // nothing more.
            entries_.push_back(Item{a->label, a->action ? a->action->boxed_clone() : nullptr,
                                    nullptr, a->checked});
        } else if (std::holds_alternative<MenuSeparator>(entry.entry)) {
            // No leading separator and none twice in a row.
            if (!entries_.empty() && !std::holds_alternative<Separator>(entries_.back()))
                entries_.emplace_back(std::in_place_type<Separator>);
        } else if (const auto* sub = std::get_if<kit::Submenu>(&entry.entry)) {
            // Recursion copies submenus of any depth; each starts as a new PopupMenu, so the
            // separator rule applies to each one separately.
            entries_.push_back(
                Submenu{sub->title, std::make_unique<PopupMenu>(PopupMenu().items(sub->items))});
        }
    }
    return std::move(*this);
}

PopupMenu&& PopupMenu::min_width(float width) && {
    min_width_ = width;
    return std::move(*this);
}

PopupMenu&& PopupMenu::action_context(std::optional<ui::FocusHandle> focus) && {
    action_context_ = focus;
    return std::move(*this);
}

// Lets the left and right keys go from one open submenu of the top level to the next, through
// walk_menu_bar.
PopupMenu&& PopupMenu::menu_bar() && {
    menu_bar_ = true;
    return std::move(*this);
}

namespace {

// The open menu: the entries, and per open level (the menu, then each open submenu) the
// highlighted entry.
struct MenuState {
    // Empty before the first opening and again once an item has been chosen.
    std::optional<PopupMenu> menu;
    // Never empty while in use; its size is the number of open levels. Each element but the last
    // must be the index of a submenu entry, and only the last may be unset: {2, nullopt} means
    // that entry 2 of the menu is an open submenu with nothing lit in it.
    std::vector<std::optional<std::size_t>> highlight{std::nullopt};
    // May be longer than highlight, since closing a submenu does not shorten it; build_menu starts
    // it afresh.
    std::vector<ui::ScrollHandle> scrolls;  // per level
    // Per level, where its frame was last painted; the submenus lie beyond the popover's box.
    std::shared_ptr<std::vector<ui::Bounds>> frames = std::make_shared<std::vector<ui::Bounds>>();
};
using MenuRef = ui::Entity<MenuState>;
using PopoverRef = ui::WeakEntity<PopoverState>;

constexpr float frame_inset = 5;  // the popover's padding and border
// reveal adds up this height and separator_height to find a row, so both must match what
// render_level draws.
constexpr float item_height = 28;
constexpr float separator_height = 9;  // 1 and a margin of 4 on each side

// Scrolls a level's list so that its highlighted entry shows.
void reveal(MenuState& s, std::size_t level, const PopupMenu& menu) {
    // The level may have no scroll handle yet, or nothing lit to scroll to.
    if (level >= s.scrolls.size() || !s.highlight[level]) return;
    ui::ScrollHandle& scroll = s.scrolls[level];
    float top = 0;
    for (std::size_t i = 0; i < *s.highlight[level]; ++i) {
        top += std::holds_alternative<PopupMenu::Separator>(menu.entries()[i]) ? separator_height
                                                                               : item_height;
    }
    const float shown = scroll.viewport_size().height;
    ui::Point offset = scroll.offset();
    // Moves the list no further than needed. With an item and a separator above the lit entry, top
    // is 28 + 9 = 37; in a view 50 high at offset 0 the entry ends at 65, so the offset becomes 65
    // - 50 = 15.
    if (top < offset.y) offset.y = top;
    if (top + item_height > offset.y + shown) offset.y = top + item_height - shown;
    scroll.set_offset(offset);
}

// Follows the highlight path down from the top menu to the menu of a level; level 0 is the menu
// itself. The result is null when the menu is null, or when a step on the way is unset or not a
// submenu. The path needs at least `level` elements, with indices valid for their menus. M is
// const or not, as the caller needs: choose moves an item out of the result.
template <class M>
M* menu_at(M* menu, const std::vector<std::optional<std::size_t>>& highlight, std::size_t level) {
    for (std::size_t k = 0; k < level && menu; ++k) {
        if (!highlight[k]) return nullptr;
        auto* sub = std::get_if<PopupMenu::Submenu>(&menu->entries()[*highlight[k]]);
        menu = sub ? sub->menu.get() : nullptr;
    }
    return menu;
}

// The next entry that is not a separator, from `from` in a direction, wrapping around.
std::optional<std::size_t> step(const PopupMenu& menu, std::optional<std::size_t> from,
                                int direction) {
    // Signed, because the walk may start at -1 or step below 0. Without a starting entry it begins
    // just outside the list, so the first step lands on the first or the last entry. An empty
    // menu, or one of separators alone, gives nullopt.
    const auto n = static_cast<long>(menu.entries().size());
    long at = from ? static_cast<long>(*from) : (direction > 0 ? -1 : n);
    for (long i = 0; i < n; ++i) {
        // The remainder of a negative number is not positive in C++, hence the added n: going up
        // from 0 among 3 entries gives (-1 % 3 + 3) % 3 = 2.
        at = ((at + direction) % n + n) % n;
        if (!std::holds_alternative<PopupMenu::Separator>(
                menu.entries()[static_cast<std::size_t>(at)])) {
            return static_cast<std::size_t>(at);
        }
    }
    return std::nullopt;
}

// The menu bar's next menu (submenu entry) from `from` in a direction, wrapping around.
std::optional<std::size_t> step_menu(const PopupMenu& bar, std::size_t from, int direction) {
    std::optional<std::size_t> at = from;
    // Plain items of the bar are passed over. One step per entry is at most one full circle, so a
    // bar without submenus ends the loop too.
    for (std::size_t i = 0; i < bar.entries().size(); ++i) {
        at = step(bar, at, direction);
        if (at && std::holds_alternative<PopupMenu::Submenu>(bar.entries()[*at])) return at;
    }
    return std::nullopt;
}

// In a menu bar with one of its menus open, opens the next (or previous) menu instead, its
// first entry lit; false when there is no menu bar or no other menu to go to.
bool walk_menu_bar(MenuState& s, int direction) {
    const PopupMenu& bar = *s.menu;
    // Fewer than two levels means that the bar is showing but none of its menus is open.
    if (!bar.is_menu_bar() || s.highlight.size() < 2 || !s.highlight[0]) return false;
    const std::optional<std::size_t> next = step_menu(bar, *s.highlight[0], direction);
    if (!next) return false;
    const auto& menu = *std::get<PopupMenu::Submenu>(bar.entries()[*next]).menu;
    // Replaces the whole path, so submenus deeper than the new menu close as well.
    s.highlight = {next, step(menu, std::nullopt, 1)};
    s.scrolls.resize(std::max<std::size_t>(s.scrolls.size(), 2));
    // A new handle, so that the new menu does not take over the scroll position of the one it
    // replaces.
    s.scrolls[1] = ui::ScrollHandle();
    reveal(s, 0, bar);
    return true;
}

// Chooses the item at the end of path (an index per level): the popup closes, then the item's
// handler runs or its action is dispatched from the menu's action context.
void choose(const MenuRef& menu, const PopoverRef& popover, std::vector<std::size_t> path,
            ui::Window& w, ui::App& a) {
    // What is left of the item after its menu is gone; it is run outside the state's update, when
    // the popover has been dismissed.
    struct Chosen {
        std::unique_ptr<ui::Action> action;
        PopupMenu::Handler handler;
        std::optional<ui::FocusHandle> context;
    };
    std::optional<Chosen> chosen =
        a.update(menu, [&](MenuState& s, ui::Context<MenuState>&) -> std::optional<Chosen> {
            // menu_at wants a highlight path, so the plain indices are converted. The path must
            // not be empty: its last index names the item, and those before it name the submenus
            // that lead there.
            std::vector<std::optional<std::size_t>> levels(path.begin(), path.end());
            PopupMenu* m = menu_at(s.menu ? &*s.menu : nullptr, levels, path.size() - 1);
            if (!m) return std::nullopt;
            auto* item = std::get_if<PopupMenu::Item>(&m->entries()[path.back()]);
            if (!item) return std::nullopt;
            // The context comes from the top menu, at whatever depth the item lies. It has to be
            // read, and the item moved out, before the reset destroys both.
            Chosen c{std::move(item->action), std::move(item->handler), s.menu->action_context()};
            // A second choice from the same opening finds no menu and does nothing.
            s.menu.reset();
            return c;
        });
    if (!chosen) return;
    // Dismissed first, so that whatever the handler or action opens or focuses comes after the
    // popup's closing.
    dismiss_popover(popover, w, a);
    if (chosen->handler) {
        chosen->handler(w, a);
    } else if (chosen->action) {
        w.dispatch_action(*chosen->action, chosen->context);
    }
}

// Opens the submenu at entry i of a level (closing deeper ones) or closes what is open below
// the level.
void open_submenu(const MenuRef& menu, std::size_t level, std::optional<std::size_t> i,
                  ui::App& a) {
    a.update(menu, [&](MenuState& s, ui::Context<MenuState>& cx) {
        // Cuts off the deeper levels. From {1, 3, nullopt}, opening entry 2 of level 0 leaves {2,
        // nullopt}; passing no entry leaves {nullopt}.
        s.highlight.resize(level + 1);
        s.highlight[level] = i;
        if (i) s.highlight.push_back(std::nullopt);
        // The new level needs a scroll handle, or render_level would draw it without one and
        // reveal would skip it.
        s.scrolls.resize(std::max(s.scrolls.size(), s.highlight.size()));
        cx.notify();
    });
}

// The keys of an open menu; returns whether it took the key.
bool menu_key(const MenuRef& menu, const PopoverRef& popover, const ui::KeyDownEvent& e,
              ui::Window& w, ui::App& a) {
    const ui::Keystroke& k = e.keystroke;
    // Keys with a modifier held are left to others.
    if (k.modifiers != ui::Modifiers{}) return false;
    // Filled inside the update but acted on after it, because choose updates the same state
    // itself.
    std::optional<std::vector<std::size_t>> chosen;
    const bool taken = a.update(menu, [&](MenuState& s, ui::Context<MenuState>& cx) {
        // The keys act on the deepest open level.
        const std::size_t level = s.highlight.size() - 1;
        const PopupMenu* m = menu_at(s.menu ? &*s.menu : nullptr, s.highlight, level);
        if (!m) return false;
        // A reference into highlight: a branch that grows or replaces that vector must not use it
        // afterwards.
        std::optional<std::size_t>& at = s.highlight[level];
        const PopupMenu::Entry* entry = at ? &m->entries()[*at] : nullptr;
        const bool on_submenu = entry && std::holds_alternative<PopupMenu::Submenu>(*entry);
        if (k.key == "down" || k.key == "up" || k.key == "home" || k.key == "end") {
            const bool forward = k.key == "down" || k.key == "home";
            // Home and End step from no entry, forwards to the first and backwards to the last,
            // skipping separators.
            at = step(*m, k.key == "down" || k.key == "up" ? at : std::nullopt, forward ? 1 : -1);
            reveal(s, level, *m);
        } else if ((k.key == "right" || k.key == "enter") && on_submenu) {
            // This test stands before the menu bar's, so right on a submenu entry opens it and
            // moves along the bar only from other entries.
            const auto& sub = *std::get<PopupMenu::Submenu>(*entry).menu;
            s.highlight.push_back(step(sub, std::nullopt, 1));
            s.scrolls.resize(std::max(s.scrolls.size(), s.highlight.size()));
        } else if (k.key == "enter" && entry) {
            chosen.emplace();
            // Each level has a value here: those above the deepest are open submenus, and the
            // deepest has an entry lit.
            for (const auto& h : s.highlight) chosen->push_back(*h);
        } else if ((k.key == "right" && walk_menu_bar(s, 1)) ||
                   (k.key == "left" && level == 1 && walk_menu_bar(s, -1))) {
            // Another menu of the bar is open.
        } else if ((k.key == "left" || k.key == "escape") && level > 0) {
            // Closes one level; the submenu's own entry stays lit in the level above. In a menu
            // bar, left on level 1 has already moved to the previous menu, while escape comes
            // here.
            s.highlight.pop_back();
        } else {
            // Enter with nothing lit is taken without effect. Other keys, such as escape on the
            // top level, are reported as not taken.
            return k.key == "enter";
        }
        cx.notify();
        return true;
    });
    if (chosen) choose(menu, popover, *chosen, w, a);
    return taken;
}

// Used for submenus only; level 0 is drawn inside the popover's own surface.
ui::Div menu_frame(ui::Div d, const Theme& t) {
    return popover_surface(std::move(d), t).occlude();
}

// Records where a level's frame is painted.
ui::AnyElement frame_probe(std::shared_ptr<std::vector<ui::Bounds>> frames, std::size_t level) {
    // Painting writes through the shared vector, so recording a frame needs no update of the state
    // and causes no redraw.
    return ui::canvas(
               [frames = std::move(frames), level](ui::Bounds b, ui::Window&, ui::App&) {
                   if (frames->size() <= level) frames->resize(level + 1);
                   (*frames)[level] = b;
               },
               nullptr)
        .absolute()
        .inset_0();
}

// Whether a window point lies on an open submenu's frame.
bool on_open_submenu(const MenuRef& menu, ui::Point p, ui::App& a) {
    const MenuState& s = a.read(menu);
    // Frames of closed levels stay in the vector, so only as many as are open count. Level 0 is
    // left out because it lies in the popover's own box.
    const std::size_t open = std::min(s.highlight.size(), s.frames->size());
    for (std::size_t level = 1; level < open; ++level)
        if ((*s.frames)[level].contains(p)) return true;
    return false;
}

// Draws one level as a scrolling column and, inside the row of its open submenu, calls itself for
// the next level. The state must hold a menu and a valid highlight path, as the result of menu_at
// is used without a check.
ui::AnyElement render_level(const MenuRef& menu, const PopoverRef& popover, const MenuState& s,
                            std::size_t level, ui::Window& w, ui::App& a) {
    const Theme& t = Theme::global(a);
    const PopupMenu& m = *menu_at(&*s.menu, s.highlight, level);
    const std::optional<std::size_t> highlighted = s.highlight[level];
    const bool open_below = s.highlight.size() > level + 1;
    // In a window 800 high the list gets at most 800 - 64 - 10 = 726 and scrolls when it is
    // longer.
    const float max_height = w.viewport_size().height - 64 - 2 * frame_inset;
    ui::Div column =
        ui::div()
            .when(level < s.scrolls.size(),
                  [&](ui::Div d) { return std::move(d).track_scroll(s.scrolls[level]); })
            .id(ui::ElementId("menu-level", static_cast<std::int64_t>(level)))
            .flex_col()
            .min_w(ui::px(m.min_width()))
            .max_h(ui::px(max_height))
            .overflow_y_scroll()
            .text_size(13)
            .line_height(18)
            .whitespace_nowrap();
    // The submenu indices that lead to this level. Click handlers keep indices and not pointers,
    // since the menu they were drawn from may be gone when they run.
    std::vector<std::size_t> path;
    for (std::size_t k = 0; k < level; ++k) path.push_back(*s.highlight[k]);
    for (std::size_t i = 0; i < m.entries().size(); ++i) {
        const PopupMenu::Entry& entry = m.entries()[i];
        if (std::holds_alternative<PopupMenu::Separator>(entry)) {
            column = std::move(column).child(ui::div()
                                                 .flex_shrink_0()
                                                 .mt(4)
                                                 .mb(4)
                                                 .h(ui::px(separator_height - 8))
                                                 .bg(t.colour(ThemeKey::Border)));
            continue;
        }
        const auto* item = std::get_if<PopupMenu::Item>(&entry);
        const auto* sub = std::get_if<PopupMenu::Submenu>(&entry);
        // False for each row when nothing is lit, as an unset optional equals no index.
        const bool lit = highlighted == i;
        std::optional<std::string> keys;
        // Looked up at each drawing, so the row follows the keymap in use.
        if (item && item->action) keys = first_shortcut_text(a.keymap(), *item->action);
        ui::Div row =
            ui::div()
                .id(ui::ElementId("menu-item", static_cast<std::int64_t>(i)))
                .role(ui::Role::MenuItem)
                .accessible_label(item ? item->label : sub->label)
                .when(item && item->checked, [](ui::Div d) { return std::move(d).checked(true); })
                .when(sub != nullptr,
                      [&](ui::Div d) { return std::move(d).expanded(open_below && lit); })
                .relative_position()
                .flex_row()
                .flex_shrink_0()
                .items_center()
                .gap(8)
                .h(ui::px(item_height))
                .px(8)
                .rounded(4)
                .cursor(ui::Cursor::PointingHand)
                .when(lit,
                      [&](ui::Div d) {
                          return std::move(d).bg(t.colour(ThemeKey::AccentBackground));
                      })
                .hover([c = t.colour(ThemeKey::AccentBackground)](ui::Style st) {
                    return st.background = ui::Background{c, {}}, st;
                })
                .child(ui::div()
                           .size(ui::px(16))
                           .flex_shrink_0()
                           .when(item && item->checked,
                                 [](ui::Div d) { return std::move(d).child(icon("check")); }))
                .child(ui::div().flex_grow().child(item ? item->label : sub->label))
                .when_some(keys, [&](ui::Div d, const std::string& text) {
                    return std::move(d).child(
                        ui::div().text_color(t.colour(ThemeKey::MutedForeground)).child(text));
                });
        if (item) {
            std::vector<std::size_t> to_item = path;
            to_item.push_back(i);
            row = std::move(row)
                      .on_click([menu, popover, to_item](const ui::ClickEvent&, ui::Window& win,
                                                         ui::App& app) {
                          choose(menu, popover, to_item, win, app);
                      })
                      .on_hover([menu, level](const bool& hovered, ui::Window&, ui::App& app) {
                          // Closes submenus opened from this level and clears its lit entry; the
                          // row under the pointer gets the same colour from its hover style.
                          if (hovered) open_submenu(menu, level, std::nullopt, app);
                      });
        } else {
            row = std::move(row)
                      .child(icon("chevron-right"))
                      .on_click([menu, level, i](const ui::ClickEvent&, ui::Window&, ui::App& app) {
                          open_submenu(menu, level, i, app);
                      })
                      .on_hover([menu, level, i](const bool& hovered, ui::Window&, ui::App& app) {
                          if (hovered) open_submenu(menu, level, i, app);
                      });
            if (open_below && lit) {
                // The submenu starts at the row's right edge and is raised by its own inset of 5,
                // which puts its first entry level with the row. It is deferred with a priority
                // that grows with the level, so each submenu is painted over the one it came from.
                row = std::move(row).child(
                    ui::div()
                        .absolute()
                        .left(ui::relative(1))
                        .top(ui::px(-frame_inset))
                        .child(
                            ui::deferred(
                                ui::anchored().child(
                                    menu_frame(ui::div().relative_position(), t)
                                        .child(render_level(menu, popover, s, level + 1, w, a))
                                        .child(frame_probe(s.frames, level + 1))))
                                .priority(popover_layer_priority + static_cast<int>(level) + 1)));
            }
        }
        column = std::move(column).child(std::move(row));
    }
    return column;
}

// Builds the menu with what has the focus now as its action context; opened from the keys, its
// first entry is lit.
void build_menu(const MenuRef& menu, const MenuBuilder& build, bool from_keys, ui::Window& w,
                ui::App& a) {
    // The builder runs before the update, since it is given the application itself and may read or
    // change other state.
    PopupMenu built = build(PopupMenu().action_context(w.focused()), w, a);
    a.update(menu, [&](MenuState& s, ui::Context<MenuState>&) {
        // Has to come before the move below, which empties built.
        s.highlight = {from_keys ? step(built, std::nullopt, 1) : std::nullopt};
        s.menu = std::move(built);
        s.scrolls.assign(1, ui::ScrollHandle());
    });
}

// open_key builds the menu for these keys only, without modifiers.
bool is_press_key(const ui::Keystroke& k) {
    return k.modifiers == ui::Modifiers{} && (k.key == "enter" || k.key == "space");
}

// Opens a closed menu from the keys, wherever the focus is, and closes an open one.
Root::MenuOpener keyboard_opener(ui::WeakEntity<MenuState> menu, PopoverRef popover,
                                 std::shared_ptr<const MenuBuilder> builder) {
    // The root keeps this function beyond the frame, so it holds the states weakly and does
    // nothing once either is gone.
    return ui::make_shared_fn<void(ui::Window&, ui::App&)>([menu, popover, builder](ui::Window& w,
                                                                                 ui::App& a) {
        const auto m = menu.upgrade();
        const auto p = popover.upgrade();
        if (!m || !p) return;
        if (a.read(*p).is_open()) return dismiss_popover(popover, w, a);
        // Built before the popover opens: the content draws nothing without a menu, and opening
        // may move the focus that the menu takes as its context.
        build_menu(*m, *builder, true, w, a);
        a.update(*p, [&](PopoverState& s, ui::Context<PopoverState>& cx) { s.open(w, cx); });
    });
}

// One dropdown for one frame; what must last between frames lives in the two keyed states. With
// `main` set, it also gives the root its keyboard opener.
struct DropdownMenu {
    ui::ElementId id;
    ui::AnyElement trigger;
    MenuBuilder build;
    bool main = false;

    ui::AnyElement render(ui::Window& window, ui::App& app) && {
        // Both state ids derive from the caller's id, so the id must stay the same from frame to
        // frame for an open menu to stay open.
        const ui::ElementId popover_id("dropdown-menu:" + id.to_string());
        const ui::Entity<PopoverState> popover = popover_state(popover_id, window, app);
        const MenuRef menu = window.use_keyed_state<MenuState>(
            ui::ElementId("dropdown-menu:" + id.to_string() + "-menu"), app,
            [](ui::Window&, ui::Context<MenuState>&) { return MenuState{}; });
        // Built on the press or the key that opens it, before the focus moves: what has the
        // focus then is the menu's action context.
        auto builder = std::make_shared<const MenuBuilder>(std::move(build));
        // Only fills the state; opening is left to the popover. As a capture handler it runs
        // before the trigger's own handlers, and a press while the menu is open does not rebuild
        // it.
        auto open_press = [menu, popover, builder](const ui::MouseDownEvent&, ui::Window& w,
                                                   ui::App& a) {
            if (!a.read(popover).is_open()) build_menu(menu, *builder, false, w, a);
        };
        auto open_key = [menu, popover, builder](const ui::KeyDownEvent& e, ui::Window& w,
                                                 ui::App& a) {
            if (is_press_key(e.keystroke) && !a.read(popover).is_open())
                build_menu(menu, *builder, true, w, a);
        };
        const PopoverRef weak = popover.downgrade();
        if (main && window.has_root_view()) {
            if (auto root = window.root_view().entity().downcast<Root>()) {
                app.update(*root, [&](Root& r, ui::Context<Root>&) {
                    // Set again at each render, so the root's opener uses the newest builder.
                    r.set_main_menu(keyboard_opener(menu.downgrade(), weak, builder));
                });
            }
        }
        return ui::div()
            .capture_mouse_down(ui::MouseButton::left(), std::move(open_press))
            .capture_key_down(std::move(open_key))
            .child(Popover(popover_id)
                       .trigger([t = std::move(trigger)](bool) mutable { return std::move(t); })
                       .on_key_down(
                           [menu, weak](const ui::KeyDownEvent& e, ui::Window& w, ui::App& a) {
                               return menu_key(menu, weak, e, w, a);
                           })
                       .inside([menu](ui::Point p, ui::App& a) {
                           // Submenus lie outside the popover's box; this makes a point on them
                           // count as inside it.
                           return on_open_submenu(menu, p, a);
                       })
                       .content([menu, weak](ui::Window& w,
                                             ui::Context<PopoverState>& cx) -> ui::AnyElement {
                           w.record_view(menu.entity_id());  // a highlight moved draws again
                           const MenuState& s = cx.read(menu);
                           // choose empties the menu before the popover is dismissed, so the
                           // content can be asked for with nothing to show.
                           if (!s.menu) return ui::div();
                           return render_level(menu, weak, s, 0, w, cx);
                       }));
    }
};

}  // namespace

ui::AnyElement dropdown_menu(ui::ElementId id, ui::AnyElement trigger, MenuBuilder build) {
    return DropdownMenu{std::move(id), std::move(trigger), std::move(build)};
}

// The same dropdown, also registered with the window's Root, which can then open and close it from
// the keyboard.
ui::AnyElement main_menu(ui::ElementId id, ui::AnyElement trigger, MenuBuilder build) {
    return DropdownMenu{std::move(id), std::move(trigger), std::move(build), true};
}

}  // namespace platform::kit
