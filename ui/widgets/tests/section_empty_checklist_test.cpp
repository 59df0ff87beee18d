/*
 * Tests a collapsible section, an empty-state message and a checklist card by clicking, typing and
 * pointing in a test window, then reading back the nodes, texts and glyph runs of the frame drawn.
 * Handlers add to a shared Calls record, which outlives the builders that capture it. A widget may
 * hold its own state or be given it by the caller, and the tests tell the two apart by whether the
 * view changes after a press. Where a key or click should do nothing, a neighbouring one that
 * works shows that the input did arrive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ui/theme/tip.hpp"
#include "ui/widgets/checklist.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/section.hpp"
#include "widget_window.hpp"

namespace ui::components {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

// What the widgets reported to their owner; a test checks the counts it cares about, including
// those that must stay at zero.
struct Calls {
    // The state asked for by each toggle in order, not the state the section was in.
    std::vector<bool> toggles;
    int resets = 0;
    int closes = 0;
    int actions = 0;
};

// Counts direct children in the dump. A node that is not found and a node without children both
// give 0.
std::size_t child_count(const pui::TestWindow& window, std::string_view id) {
    const base::JsonObject* node = find_node(window.dump(), id);
    if (!node || !node->find("children")) return 0;
    return node->find("children")->as_array()->size();
}

// Without open() the section keeps its own state, so each press really opens or closes it. A
// closed section leaves its body out of the tree, which is what the node checks rely on.
TEST(Section, AFreshSectionIsOpenAndTogglesByClickEnterAndSpace) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {400, 300}, [](pui::Window&, pui::App&) {
        return pui::div()
            .w(pui::px(300))
            .child(
                section::Section("look", "Look").child(pui::div().id("body-row").h(pui::px(20))));
    });
    EXPECT_TRUE(has_node(window, "body-row"));
    click(window, "header");
    window.settle();
    EXPECT_FALSE(has_node(window, "body-row"));
    click(window, "header");
    window.settle();
    EXPECT_TRUE(has_node(window, "body-row"));
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    window.settle();
    ASSERT_TRUE(window.simulate_keystrokes("enter"));
    window.settle();
    EXPECT_FALSE(has_node(window, "body-row"));
    // Space with a modifier must not toggle; the plain space after it does, so the focus was on
    // the header all along.
    ASSERT_TRUE(window.simulate_keystrokes("shift-space"));
    window.settle();
    EXPECT_FALSE(has_node(window, "body-row"));
    ASSERT_TRUE(window.simulate_keystrokes("space"));
    window.settle();
    EXPECT_TRUE(has_node(window, "body-row"));
}

// The caller passes open(false) at every build, so the section may ask for a change but cannot
// make it itself.
TEST(Section, AControlledClosedSectionAsksToOpenAndResetDoesNotToggle) {
    WidgetApp w;
    auto calls = std::make_shared<Calls>();
    pui::TestWindow window = open_tree(w, {400, 300}, [calls](pui::Window&, pui::App&) {
        return pui::div()
            .w(pui::px(300))
            .child(section::Section("look", "Look")
                       .open(false)
                       .on_toggle([calls](bool on, pui::Window&, pui::App&) {
                           calls->toggles.push_back(on);
                       })
                       .on_reset([calls](pui::Window&, pui::App&) { ++calls->resets; })
                       .child(pui::div().id("body-row").h(pui::px(20))));
    });
    EXPECT_FALSE(has_node(window, "body-row"));
    // Reads the texts anew at each call, so the answer is about the latest frame.
    auto drawn = [&](const char* text) {
        const auto texts = drawn_texts(window);
        return std::ranges::find(texts, text) != texts.end();
    };
    // The section is 300 px wide, so x 390 is clear of its header.
    window.simulate_mouse_move({390, 290});
    window.settle();
    EXPECT_FALSE(drawn("Reset"));  // hidden until the header is hovered, but keeping its room
    // The reset button has bounds although its text is not drawn. Keeping its room stops the
    // header from shifting when the pointer enters; more than 20 px rules out an empty
    // placeholder.
    const float reset_width = bounds_of(window, "reset")[2];
    EXPECT_GT(reset_width, 20);
    window.simulate_mouse_move(centre_of(window, "header"));
    window.settle();
    EXPECT_TRUE(drawn("Reset"));
    click(window, "reset");
    window.settle();
    EXPECT_EQ(calls->resets, 1);
    // The button lies inside the header, so its click must stop there and not toggle the section
    // too.
    EXPECT_TRUE(calls->toggles.empty());
    click(window, "title");
    window.settle();
    EXPECT_EQ(calls->toggles, std::vector<bool>{true});
    // The request was made, but the builder still says closed, so the body stays away.
    EXPECT_FALSE(has_node(window, "body-row"));
}

TEST(Section, ADescriptionGivesTheTooltipAndGuidesShowOnlyWithTheFlag) {
    for (bool guides : {false, true}) {
        WidgetApp w;
        // Set before the window opens, so that even the first frame is built with the flag.
        set_show_guides(guides, w.app());
        pui::TestWindow window = open_tree(w, {400, 300}, [](pui::Window&, pui::App&) {
            return pui::div()
                .w(pui::px(120))
                .child(section::Section("look", "Colour look and lookup table")
                           .description("Applies a look to the clip")
                           .child(pui::div().id("body-row").h(pui::px(20)))
                           .guide(pui::div().id("guide-row").h(pui::px(20))));
        });
        EXPECT_EQ(has_node(window, "guide-row"), guides);
        EXPECT_FALSE(has_node(window, "title"));  // no fit label with a description
        bool shortened = false;
        // At 120 px the title cannot fit, and it must still be cut with an ellipsis when the label
        // that normally handles this is not used.
        for (const std::string& t : drawn_texts(window)) shortened |= t.ends_with("…");
        EXPECT_TRUE(shortened);
        EXPECT_EQ(pui::dump_accessible_text(find_node(window.dump(), "header"), "description"),
                  "Applies a look to the clip");
    }
}

// One state has no action and the other has one, which adds a fourth child whose id is the state's
// own with -action appended.
TEST(EmptyState, ThreeChildrenOrFourWithTheActionButtonThatWrapsAt320) {
    WidgetApp w;
    auto calls = std::make_shared<Calls>();
    pui::TestWindow window = open_tree(w, {800, 600}, [calls](pui::Window&, pui::App&) {
        return pui::div()
            .w(pui::px(700))
            .flex_col()
            .child(pui::div().id("a").child(empty::EmptyState("no-effects", "blend", "No effects",
                                                              "Drag an effect onto a clip.")))
            .child(pui::div().id("b").child(
                empty::EmptyState(
                    "media-empty", "film", "No media yet",
                    "Import video, sound and pictures from your computer, or drag files from "
                    "another program into this panel to add them to the project.")
                    .action("Import", [calls](pui::Window&, pui::App&) { ++calls->actions; })));
    });
    EXPECT_EQ(child_count(window, "no-effects"), 3u);
    EXPECT_EQ(child_count(window, "media-empty"), 4u);
    EXPECT_TRUE(has_node(window, "media-empty-action"));
    click(window, "media-empty-action");
    window.settle();
    EXPECT_EQ(calls->actions, 1);
    const auto root = bounds_of(window, "media-empty");
    std::size_t lines = 0;
    for (const pui::GlyphRun* run : window.scene().all<pui::GlyphRun>()) {
        // Skips what is drawn higher than 80 px below the second state's top; the column places
        // the whole first state above that.
        if (run->origin.y < root[1] + 80) continue;
        // The description also starts with "Import", so the length tells them apart: the button's
        // label has 6 characters, the description's first line far more.
        if (run->line.text.starts_with("Import") && run->line.text.size() < 8)
            continue;  // the button
        ++lines;
        // Half a pixel is allowed on top of the 320 px at which the text has to wrap.
        EXPECT_LE(run->line.width, 320.5f);
        // Each line stays centred in the 700 px root.
        EXPECT_NEAR(run->origin.x - root[0] + run->line.width / 2, 350, 2);
    }
    // Two or more lines prove that the text wrapped, and that the checks in the loop ran at all.
    EXPECT_GE(lines, 2u);
}

// The current item is the first one not done, whatever comes after it: true, false, true gives
// index 1. An empty or finished list has none.
TEST(Checklist, CompletenessTheCurrentRowAndTheCloseButton) {
    using checklist::Checklist;
    using checklist::ChecklistItem;
    EXPECT_EQ(checklist::current_item({}), std::nullopt);
    EXPECT_EQ(checklist::current_item({{"a", true}, {"b", false}, {"c", true}}), 1u);
    EXPECT_EQ(checklist::current_item({{"a", true}, {"b", true}}), std::nullopt);
    const struct {
        std::vector<ChecklistItem> items;
        bool closable;
        // A list without open items counts as complete, even an empty one, and offers the done
        // button if the card can be closed.
        bool done_button;
    } cases[] = {
        {{}, true, true},
        {{{"Import", true}, {"Cut", true}}, true, true},
        {{{"Import", true}, {"Cut", false}, {"Export", true}}, true, false},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        WidgetApp w;
        auto calls = std::make_shared<Calls>();
        pui::TestWindow window = open_tree(w, {400, 400}, [&c, calls](pui::Window&, pui::App&) {
            Checklist card = Checklist("guide", "Get started")
                                 .items(c.items)
                                 .hint("Drag a clip to the timeline");
            // With no close handler the card shows neither the close button nor the done button,
            // as the last case expects.
            if (c.closable)
                card =
                    std::move(card).on_close([calls](pui::Window&, pui::App&) { ++calls->closes; });
            return pui::div().p(20).child(std::move(card));
        });
        EXPECT_EQ(has_node(window, "guide-done"), c.done_button);
        EXPECT_EQ(has_node(window, "guide/close"), c.closable);
        const auto texts = drawn_texts(window);
        // The hint belongs to the current row, so it is drawn exactly when there is an unfinished
        // item.
        EXPECT_EQ(std::ranges::find(texts, "Drag a clip to the timeline") != texts.end(),
                  checklist::current_item(c.items).has_value());
        if (c.done_button) {
            click(window, "guide-done");
            window.settle();
            // The done button has no handler of its own here; it reports through the one given for
            // closing.
            EXPECT_EQ(calls->closes, 1);
        }
    }
}

// Ten is the first number with two digits, so it needs the most room among these markers.
TEST(Checklist, TenFitsTheMarkerAndModifiedKeysPassTheCloseButton) {
    WidgetApp w;
    auto calls = std::make_shared<Calls>();
    pui::TestWindow window = open_tree(w, {400, 700}, [calls](pui::Window&, pui::App&) {
        checklist::Checklist card("guide", "Get started");
        for (int i = 0; i < 10; ++i)
            card = std::move(card).item("Step " + std::to_string(i + 1), false);
        return pui::div().p(20).child(
            std::move(card).on_close([calls](pui::Window&, pui::App&) { ++calls->closes; }));
    });
    for (const pui::GlyphRun* run : window.scene().all<pui::GlyphRun>()) {
        // The exact match picks the marker and passes over the label "Step 10".
        if (run->line.text == "10") {
            EXPECT_LE(run->line.width, 20 - 4);
        }
    }
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    window.settle();
    // Two keystrokes in one string, parted by a space; neither enter nor space may close the card
    // while a modifier is held.
    ASSERT_TRUE(window.simulate_keystrokes("ctrl-enter shift-space"));
    window.settle();
    EXPECT_EQ(calls->closes, 0);
    ASSERT_TRUE(window.simulate_keystrokes("enter"));
    window.settle();
    // The plain key closes it without the focus having moved, so the zero above was due to the
    // modifiers.
    EXPECT_EQ(calls->closes, 1);
}

}  // namespace
}  // namespace ui::components
