// The kit gallery: every kit component in one window.
//   kit_gallery --shots <folder>   draws the gallery offscreen in light and dark, and again
//                                  with each overlay open (menu, submenu, popover, dialog,
//                                  prompt, notification, tooltip), as PNG files in the folder
//                                  at 1x and 2x
//   kit_gallery --show             opens the gallery in a window of the desktop
//   kit_gallery [benchmark flags]  times a frame of the gallery (render, layout, paint, raster)
//                                  and the layout of a text area's text after a keystroke

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/dropdown_menu.hpp"
#include "platform/kit/components/popover.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/components/scrollbar.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/kit/components/tooltip.hpp"
#include "platform/kit/dialogs/prompt.hpp"
#include "platform/kit/init.hpp"
#include "platform/kit/theme.hpp"
#include "platform/kit/window_chrome.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace kit = platform::kit;
namespace ui = platform::ui;

namespace {

// The body of the dialog that the "Dialog" button opens. It has no state of its own: a new one is
// made on each click.
struct About {
    ui::AnyElement render(ui::Window&, ui::Context<About>&) {
        return ui::div()
            .flex_col()
            .gap(8)
            .child(ui::div().text_size(16).font_weight(600).child("About the gallery"))
            .child("Every component of the kit, in the theme of the moment.");
    }
};

// The view behind every mode of the program. It keeps what has to outlast a frame (the text
// states, the scroll handle, the two flags), while `render` builds the whole element tree anew
// from that state. The open overlays are not kept here: the handlers below pass dialogs and
// notifications to the window's `kit::Root`.
class Gallery {
  public:
    // Both text states are entities made once, so what the user types survives the next render.
    // `notes_` is created with a third argument of true and goes to `text_area`; `name_` goes to
    // `text_input`.
    Gallery(ui::Window& window, ui::App& app)
        : name_(kit::TextInputState::create(window, app)),
          notes_(kit::TextInputState::create(window, app, true)) {
        // An entity's contents are changed through `app.update`, which supplies the context of
        // that entity which its setters ask for.
        app.update(name_, [](kit::TextInputState& s, ui::Context<kit::TextInputState>& cx) {
            s.set_placeholder("Project name", cx);
        });
        app.update(notes_, [](kit::TextInputState& s, ui::Context<kit::TextInputState>& cx) {
            s.set_text(
                "Notes wrap inside the box and scroll once they pass its height of 84 pixels.", cx);
        });
    }

    // Reads the members and returns a fresh tree, so a changed member shows only after another
    // render. The local helpers come first because the tree at the end is one long expression
    // built from them. Those that capture by reference, `section` and `framed`, are used only
    // within this call.
    ui::AnyElement render(ui::Window& window, ui::Context<Gallery>& cx) {
        const kit::Theme& t = kit::Theme::global(cx);
        // A title bar that leaves the window controls their slot.
        const ui::TitleBarSlots slots = ui::window_control_slots(window, cx);
        // The padding is the controls' slot plus 12 px, on either side. With a slot of 70 px on
        // the left the title starts at 82 px, and with no slot at 12 px.
        ui::Div title_bar = ui::div()
                                .id("title-bar")
                                .flex_row()
                                .flex_shrink_0()
                                .items_center()
                                .h(ui::px(kit::title_bar_height))
                                .pl(slots.left + 12)
                                .pr(slots.right + 12)
                                .bg(t.colour(kit::ThemeKey::TitleBarBackground))
                                .border_b(1)
                                .border_color(t.colour(kit::ThemeKey::TitleBarBorder))
                                .text_size(13)
                                .font_weight(600)
                                .child("Kit gallery");
        // The toggle handlers hold this weak handle and not a strong one, so an element's handler
        // does not keep the gallery alive.
        const ui::WeakEntity<Gallery> self = cx.weak_entity();
        // Returns the column with its title already in it, so that the caller adds the content
        // with one more `child`.
        auto section = [&](std::string title) {
            return ui::div().flex_col().gap(8).child(
                ui::div()
                    .text_size(12)
                    .text_color(t.colour(kit::ThemeKey::MutedForeground))
                    .child(std::move(title)));
        };
        auto row = [] { return ui::div().flex_row().items_center().gap(12); };
        // Draws the border, the padding and the fixed 260 px width around a text field, so that
        // both inputs share one look and differ only in height.
        auto framed = [&](ui::AnyElement input, float height) {
            return ui::div()
                .w(ui::px(260))
                .h(ui::px(height))
                .px(10)
                .py(6)
                .flex_row()
                .items_center()
                .rounded(6)
                .border(1)
                .border_color(t.colour(kit::ThemeKey::InputBorder))
                .child(std::move(input));
        };
        // Makes the click handler for one of the bool members, chosen by a pointer to member. The
        // handle and the pointer are copied into the handler because it runs after `render` has
        // returned and its locals are gone.
        auto flip = [self](bool Gallery::*field) {
            return [self, field](bool state, ui::Window&, ui::App& app) {
                (void)self.update(app, [&](Gallery& g, ui::Context<Gallery>& c) {
                    // Stores the state the toggle passes in and does not negate the old one. A
                    // click that reports true on the checkbox sets `ticked_` to true.
                    g.*field = state;
                    // Asks for a new render. Without it the member would change while the toggle
                    // went on showing the value given to `checked` in the last tree.
                    c.notify();
                });
            };
        };
        // The ids given to the elements below are also addresses: `shots` finds its buttons by
        // paths such as "kit-root/popover/popover-button". Renaming an id, or putting an element
        // with an id around one of these buttons, needs the same change in the list there.
        return ui::div()
            .size_full()
            .flex_col()
            .bg(t.colour(kit::ThemeKey::Background))
            .child(std::move(title_bar))
            .child(ui::div()
            .p(20)
            .flex_col()
            .gap(20)
            .child(section("Buttons").child(
                row()
                    .child(kit::Button("primary").label("Primary").primary())
                    .child(kit::Button("outline").label("Outline"))
                    .child(kit::Button("ghost").label("Ghost").ghost())
                    .child(kit::Button("danger").label("Danger").danger())
                    .child(kit::Button("icon").icon("copy").tooltip(kit::tooltip("Copy")))
                    .child(kit::Button("disabled").label("Disabled").disabled())))
            .child(section("Toggles").child(row()
                                                .child(kit::Switch("switch")
                                                           .checked(switch_on_)
                                                           .on_click(flip(&Gallery::switch_on_)))
                                                .child(kit::Switch("switch-off").disabled())
                                                .child(kit::Checkbox("checkbox")
                                                           .label("Open when done")
                                                           .checked(ticked_)
                                                           .on_click(flip(&Gallery::ticked_)))))
            .child(section("Text").child(row()
                                             .child(framed(kit::text_input(name_), 32))
                                             .child(framed(kit::text_area(notes_, 84), 96))
                                             .child(scrolled_list(t))))
            .child(
                section("Overlays")
                    .child(row()
                               .child(kit::dropdown_menu(
                                   "menu",
                                   kit::Button("menu-button")
                                       .label("Menu")
                                       .trailing_icon("chevron-down"),
                                   [](kit::PopupMenu&& m, ui::Window&, ui::App&) {
                                       // Each call consumes the menu and hands it on, hence the
                                       // move. The items carry empty handlers, as the gallery only
                                       // shows them. "Export" stands last, and the menu shot
                                       // relies on its place: it presses up and then right to open
                                       // the submenu.
                                       return std::move(m)
                                           .item("Rename", kit::PopupMenu::Handler())
                                           .item("Show guides", kit::PopupMenu::Handler(), true)
                                           .separator()
                                           .submenu("Export",
                                                    kit::PopupMenu()
                                                        .item("Movie", kit::PopupMenu::Handler())
                                                        .item("Still", kit::PopupMenu::Handler()));
                                   }))
                               .child(kit::Popover("popover")
                                          .trigger([](bool) -> ui::AnyElement {
                                              // The bool argument is ignored, so the button looks
                                              // the same whatever the popover passes.
                                              return kit::Button("popover-button").label("Popover");
                                          })
                                          .content([](ui::Window&, ui::Context<kit::PopoverState>&)
                                                       -> ui::AnyElement {
                                              return ui::div()
                                                  .w(ui::px(200))
                                                  .p(8)
                                                  .child("Anything can go in a popover.");
                                          }))
                               .child(kit::Button("dialog").label("Dialog").on_click(
                                   [](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
                                       // Overlays belong to the window's root and not to the
                                       // gallery, so the handler reaches the root through the
                                       // window. This works because `gallery_root` wraps the
                                       // gallery in a `kit::Root`.
                                       kit::Root::update(
                                           w, a,
                                           [](kit::Root& root, ui::Window& win,
                                              ui::Context<kit::Root>& c) {
                                               // The dialog takes a view, so its body has to be an
                                               // entity. Making it inside the click means that
                                               // nothing carries over from one opening to the next.
                                               auto about = c.new_entity<About>(
                                                   [](ui::Context<About>&) { return About{}; });
                                               kit::DialogOptions options;
                                               options.width = 480;
                                               root.push_dialog(std::move(options),
                                                                ui::AnyView(about), win, c);
                                           });
                                   }))
                               .child(kit::Button("notify").label("Notify").on_click(
                                   [](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
                                       // The gallery does not remember that a notification was
                                       // shown, so each click pushes another one.
                                       kit::Root::update(w, a,
                                                         [](kit::Root& root, ui::Window&,
                                                            ui::Context<kit::Root>& c) {
                                                             root.push_notification(
                                                                 "The project was saved.", c);
                                                         });
                                   }))
                               .child(kit::Button("prompt").label("Prompt").on_click(
                                   [](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
                                       (void)kit::prompt(
                                           w, a, ui::PromptLevel::Warning,
                                           "Save the changes to “Project 1”?",
                                           "Your changes are lost if you do not save them.",
                                           {{"Save", ui::AnswerRole::Default},
                                            {"Don’t Save", ui::AnswerRole::Plain},
                                            {"Cancel", ui::AnswerRole::Cancel}});
                                   })))));
    }

  private:
    // A scrolling list of rows with the kit's scroll bar over its right edge.
    ui::AnyElement scrolled_list(const kit::Theme& t) {
        // The same scroll handle goes to the list here and to the scroll bar below. That shared
        // handle is the link between them: with two handles the bar would not follow the list.
        ui::Div rows =
            ui::div().id("list").size_full().overflow_y_scroll().track_scroll(list_scroll_);
        // Twenty rows of 24 px make 480 px, five times the height of the 96 px box, so there is
        // always something to scroll. `child` consumes the element, so the result is assigned back
        // each time.
        for (int i = 1; i <= 20; ++i) {
            rows = std::move(rows).child(ui::div()
                                             .h(ui::px(24))
                                             .px(10)
                                             .flex_row()
                                             .items_center()
                                             .child("Row " + std::to_string(i)));
        }
        // The relative position makes this box the frame that the absolutely placed bar is
        // measured from. The bar is a sibling of the rows and not one of them, so it stays at the
        // right edge while they scroll.
        return ui::div()
            .relative_position()
            .w(ui::px(160))
            .h(ui::px(96))
            .rounded(6)
            .border(1)
            .border_color(t.colour(kit::ThemeKey::Border))
            .overflow_hidden()
            .child(std::move(rows))
            .child(ui::div()
                       .absolute()
                       .top(ui::px(2))
                       .bottom(ui::px(2))
                       .right(ui::px(2))
                       .w(ui::px(6))
                       .child(kit::scrollbar("list-bar", list_scroll_)));
    }

    // Kept as a member because the list element is rebuilt in every render; a handle made there
    // would lose the scroll position.
    ui::ScrollHandle list_scroll_;
    ui::Entity<kit::TextInputState> name_;
    ui::Entity<kit::TextInputState> notes_;
    // These starting values are what the pictures show: the switch on and the checkbox clear.
    bool switch_on_ = true;
    bool ticked_ = false;
};

// Builds the content of a window, for the offscreen window and the desktop one alike, so both show
// the same tree. The root on the outside is what the dialog and notification handlers look up.
ui::Entity<kit::Root> gallery_root(ui::Window& window, ui::App& app) {
    auto gallery =
        app.new_entity<Gallery>([&](ui::Context<Gallery>&) { return Gallery(window, app); });
    return kit::Root::create(ui::AnyView(gallery), app);
}

const ui::Size gallery_size{820, 560};

// An application with the gallery open in a test window, for the pictures and the benchmarks. The
// window is declared after the application and so is destroyed before it. It is optional because
// the constructor has to set up the kit before a window can be opened.
struct Offscreen {
    ui::TestApp test{0, kit::asset_source()};
    std::optional<ui::TestWindow> window;
    explicit Offscreen(kit::ThemeMode mode) {
        kit::init(test.app());
        // The theme is set before the window opens, so its first frame is already drawn in the
        // right mode.
        kit::Theme::change(mode, test.app());
        ui::WindowOptions options;
        options.size = gallery_size;
        window.emplace(ui::open_test_window<kit::Root>(test, options, gallery_root));
        // Brings the first tree to rest, so that a caller can look up elements by path straight
        // away.
        window->settle();
    }
};

// Writes 28 files: two themes, seven shots and two scales. It stops at the first file that cannot
// be written and returns 1, leaving the earlier ones in the folder; otherwise it returns 0.
int shots(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    using namespace std::chrono_literals;
    for (kit::ThemeMode mode : {kit::ThemeMode::Light, kit::ThemeMode::Dark}) {
        const std::string theme = mode == kit::ThemeMode::Dark ? "dark" : "light";
        struct Shot {
            const char* name;
            const char* click;  // the element pressed first, if any
            const char* keys;   // then these keys
        };
        // A click path joins the element ids set in `Gallery::render`, starting at "kit-root". The
        // tooltip has neither click nor keys because it needs the pointer to rest on a button,
        // which the loop does by name.
        const Shot list[] = {
            {"gallery", nullptr, nullptr},
            {"menu", "kit-root/dropdown-menu:menu/menu-button", "up right"},
            {"popover", "kit-root/popover/popover-button", nullptr},
            {"dialog", "kit-root/dialog", nullptr},
            {"prompt", "kit-root/prompt", nullptr},
            {"notification", "kit-root/notify", nullptr},
            {"tooltip", nullptr, nullptr},
        };
        for (const Shot& shot : list) {
            // Each shot gets an application of its own, so an overlay opened for one picture
            // cannot appear in the next.
            Offscreen gallery(mode);
            ui::TestWindow& w = *gallery.window;
            if (shot.click) w.simulate_click(shot.click);
            w.settle();
            // The keys come after the window has settled, since the menu opened by the click must
            // be there to receive them.
            if (shot.keys) (void)w.simulate_keystrokes(shot.keys);
            if (std::string(shot.name) == "tooltip") {
                // The lookup is dereferenced unchecked, so the button with the id "icon" has to
                // stay in the gallery.
                w.simulate_mouse_move(*w.center_of("kit-root/icon"));
                w.settle();
                // A tooltip opens only after the pointer has rested for a while. Moving the test
                // clock on by 600 ms, after the hover is registered, passes that delay without a
                // real wait.
                gallery.test.advance_clock(600ms);
            }
            // Lets the work started by the click or the clock finish, and then settles the window
            // again, so that the picture shows the overlay open.
            gallery.test.run_until_parked();
            w.settle();
            for (float scale : {1.f, 2.f}) {
                const auto path = folder / (std::string("kit-") + shot.name + "-" + theme +
                                            (scale == 2 ? "@2x" : "") + ".png");
                if (auto written = ui::render_png(w.window(), path, scale); !written) {
                    std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().c_str());
                    return 1;
                }
                std::printf("%s\n", path.c_str());
            }
        }
    }
    return 0;
}

// Runs the gallery on the Qt platform and returns when the application's run ends. The kit is set
// up before `run`, and the window is opened from its callback.
int show(int argc, char** argv) {
    ui::Application app(std::make_unique<ui::QtPlatform>(argc, argv, "kit-gallery"),
                        kit::asset_source());
    kit::init(app);
    app.run([](ui::App& a) {
        ui::WindowOptions options;
        options.size = gallery_size;
        options.title = "Kit gallery";
        (void)a.open_window<kit::Root>(options, gallery_root);
        (void)
            a.on_window_closed([](ui::App& closed) {
                 // The application quits only once no window is left. Detaching the subscription
                 // keeps it in force after this statement ends.
                 if (closed.windows().empty()) closed.quit();
             }).detach();
    });
    return 0;
}

// Times the drawing of a complete frame. The window is opened before the loop, so its setup is not
// in the figure.
void BM_GalleryFrame(benchmark::State& state) {
    Offscreen gallery(kit::ThemeMode::Light);
    for (auto _ : state) {
        // Marks the window as needing a new render; otherwise `draw` could find nothing changed
        // and the loop would time an idle frame.
        gallery.window->window().refresh();
        gallery.window->draw();
    }
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleryRaster(benchmark::State& state) {
    Offscreen gallery(kit::ThemeMode::Light);
    // No refresh is asked for here, so this times turning the window into pixels at 1x, apart from
    // the rebuild measured above.
    for (auto _ : state) benchmark::DoNotOptimize(gallery.window->render(1));
}
BENCHMARK(BM_GalleryRaster)->Unit(benchmark::kMicrosecond);

// Laying out a text area's text once it changed: a paragraph of n characters wrapped at 260 px.
void BM_TextAreaLayout(benchmark::State& state) {
    // The window is opened only for its text system, which the measuring below needs.
    Offscreen gallery(kit::ThemeMode::Light);
    ui::TextStyle style;
    style.size = 14;
    style.line_height = 20;
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "words wrap ";
    // Cuts the text to the exact length. For 100 characters the loop above stops at 110, ten times
    // the 11 of "words wrap ", and the last 10 go.
    text.resize(static_cast<std::size_t>(state.range(0)));
    ui::TextSystem& system = gallery.window->window().text_system();
    for (auto _ : state) {
        text.back() = text.back() == 'x' ? 'y' : 'x';  // a new text, as after a keystroke
        benchmark::DoNotOptimize(kit::TextLayout::measure(text, style, system, 260.f));
        // Each pass counts as one frame to the text system, as it would when a window draws after
        // each keystroke.
        system.end_frame();
    }
}
BENCHMARK(BM_TextAreaLayout)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

// The same for one unwrapped line, as in a text input after a long paste.
void BM_InputLineLayout(benchmark::State& state) {
    Offscreen gallery(kit::ThemeMode::Light);
    ui::TextStyle style;
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "pasted words ";
    // For 200 characters the loop above reaches 208, sixteen times 13, and this drops the last 8.
    text.resize(static_cast<std::size_t>(state.range(0)));
    ui::TextSystem& system = gallery.window->window().text_system();
    for (auto _ : state) {
        text.back() = text.back() == 'x' ? 'y' : 'x';
        // No width is given, so the text stays on one line however long it is. That is the
        // difference from the text area's case, which wraps at 260 px.
        benchmark::DoNotOptimize(kit::TextLayout::measure(text, style, system, std::nullopt));
        system.end_frame();
    }
}
BENCHMARK(BM_InputLineLayout)->Arg(200)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Handled before the platform variable is set, because this mode needs a real window on the
    // desktop.
    if (argc >= 2 && std::strcmp(argv[1], "--show") == 0) return show(argc, argv);
    // The final 0 keeps a value that the caller's environment already has. It has to be set before
    // the first `Offscreen` is made, so that the pictures and benchmarks can run without a
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Taken only with exactly one argument after the flag, the folder, which `shots` creates if
    // need be. Its result becomes the exit code, so a script can tell that a picture was not
    // written.
    if (argc == 3 && std::strcmp(argv[1], "--shots") == 0) return shots(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
