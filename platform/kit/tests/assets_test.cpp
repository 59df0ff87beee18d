/*
 * Checks the kit's asset source by loading and listing paths, then draws one icon in a test window
 * to see what reaches the scene. A load has two layers: the outer result tells success from error,
 * the inner one whether there are bytes.
 */
#include "platform/kit/assets.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {
namespace {

std::string text_of(const ui::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(KitAssets, CarriesTheIconsTheProgramDoesNot) {
    auto assets = asset_source();
    for (const char* name :
         {"book-open", "bot", "check", "chevron-down", "chevron-left", "chevron-right",
          "chevrons-up-down", "circle-check", "copy", "ellipsis", "external-link", "file-text",
          "inbox", "info", "menu", "settings", "star"}) {
        std::string path = std::string("icons/") + name + ".svg";
        auto loaded = assets->load(path);
        // Both layers are tested before **loaded is read, since either may be empty.
        ASSERT_TRUE(loaded && *loaded) << path;
        std::string svg = text_of(**loaded);
        EXPECT_NE(svg.find("viewBox=\"0 0 24 24\""), std::string::npos) << path;
        EXPECT_NE(svg.find("stroke=\"currentColor\""), std::string::npos) << path;
        // The closing quote ends the class name, so a longer name that merely starts the same
        // doesn't match.
        EXPECT_NE(svg.find("lucide-" + std::string(name) + "\""), std::string::npos) << path;
    }
}

TEST(KitAssets, AnswersAsTheKitsSource) {
    auto assets = asset_source();
    // An empty path is no error: the load succeeds and holds no bytes.
    auto empty = assets->load("");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);

    auto backslashed = assets->load("icons\\check.svg");
    ASSERT_TRUE(backslashed && *backslashed);
    EXPECT_EQ(**backslashed, **assets->load("icons/check.svg"));

    auto missing = assets->load("icons\\no-such-icon.svg");
    ASSERT_FALSE(missing);
    // The message quotes the path as the caller wrote it, with its backslash, though lookup treats
    // both slashes alike.
    EXPECT_EQ(missing.error(), "could not find asset at path \"icons\\no-such-icon.svg\"");

    // The argument is a plain text prefix and not a folder, which is why "chevrons-up-down" is
    // listed too.
    auto chevrons = assets->list("icons/chevron");
    ASSERT_TRUE(chevrons);
    EXPECT_EQ(*chevrons,
              (std::vector<std::string>{"icons/chevron-down.svg", "icons/chevron-left.svg",
                                        "icons/chevron-right.svg", "icons/chevron-up.svg",
                                        "icons/chevrons-up-down.svg"}));
    EXPECT_TRUE(assets->list("fonts/")->empty());
}

// A root view showing one icon.
struct IconView {
    ui::AnyElement render(ui::Window&, ui::Context<IconView>&) {
        return ui::div().text_color(ui::rgb(0x2040ff)).child(icon("check", 24));
    }
};

// The icon is given no colour of its own; the sprite must take the text colour set on the div
// around it. The app needs the kit's asset source, or there would be no "check" to load.
TEST(KitIcon, DrawsTheIconAsAMaskInTheInheritedColour) {
    ui::TestApp test(0, asset_source());
    ui::WindowOptions options;
    options.size = {40, 40};
    ui::TestWindow window =
        ui::open_test_window<IconView>(test, options, [](ui::Window&, ui::App& a) {
            return a.new_entity<IconView>([](ui::Context<IconView>&) { return IconView{}; });
        });
    window.draw();
    auto sprites = window.scene().all<ui::MonoSprite>();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->bounds.size.width, 24);
    EXPECT_EQ(sprites[0]->bounds.size.height, 24);
    EXPECT_EQ(sprites[0]->color, ui::rgb(0x2040ff));
}

}  // namespace
}  // namespace platform::kit
