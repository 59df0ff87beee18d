/*
 * Tests the asset source that puts the program's own icons in front of a kit's. A small in-memory
 * kit shows which side answered, since its contents name it, while unusual paths go to the real
 * kit. The icons are also compared byte for byte with the files in LUMORA_LUCIDE_DIR, so that
 * folder has to be there when the tests run.
 */
#include "ui/theme/app_assets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/kit/assets.hpp"
#include "platform/ui/svg_raster.hpp"

namespace ui {
namespace {

using platform::ui::Bytes;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A kit that carries one icon of its own, "icons/x.svg", and the kit's path rules otherwise.
std::unique_ptr<platform::ui::AssetSource> stand_in_kit() {
    // The program has "icons/x.svg" too but not "icons/menu.svg", so one entry tests precedence
    // and the other the fallback.
    return std::make_unique<platform::ui::MemoryAssets>(
        std::map<std::string, Bytes, std::less<>>{{"icons/x.svg", bytes_of("<svg>kit x</svg>")},
                                                  {"icons/menu.svg", bytes_of("<svg>kit menu</svg>")}});
}

// A file that cannot be opened reads as empty text and so shows up as a mismatch with the loaded
// icon.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AppAssets, EveryListedIconIsItsLucideFileAndDrawsInkAt16px) {
    AppAssets assets(stand_in_kit());
    std::set<std::string_view> distinct;
    for (auto list : {std::span<const std::string_view>(UI_ICONS), std::span<const std::string_view>(APP_ICONS)}) {
        for (std::string_view path : list) {
            // A path that stands in both lists is checked and counted once.
            if (!distinct.insert(path).second) continue;
            SCOPED_TRACE(std::string(path));
            auto loaded = assets.load(path);
            // The outer result tells whether loading failed, the inner one whether there is an
            // asset; both are needed before the bytes are read.
            ASSERT_TRUE(loaded && *loaded);
            // Drops the six characters of "icons/", so "icons/x.svg" becomes "x.svg".
            const std::string name(path.substr(6));
            EXPECT_EQ(std::string((*loaded)->begin(), (*loaded)->end()),
                      file_text(std::string(LUMORA_LUCIDE_DIR) + "/" + name));
            auto image = platform::ui::rasterize_svg(**loaded, 16, 16);
            ASSERT_TRUE(image) << image.error();
            const auto& pixels = (*image)->bgra();
            bool ink = false;
            // Alpha is the last of a pixel's four bytes, at 3, 7, 11 and so on; a single value
            // above 0 is enough.
            for (std::size_t i = 3; i < pixels.size() && !ink; i += 4) ink = pixels[i] > 0;
            EXPECT_TRUE(ink);
        }
    }
    EXPECT_EQ(distinct.size(), 119u);
    // Adding an icon changes both counts, and also the total of 120 in the listing test.
    EXPECT_EQ(detail::program_icons().size(), 119u);
}

TEST(AppAssets, TheProgramsPathsWinAndTheRestGoToTheKit) {
    AppAssets assets(stand_in_kit());
    auto x = assets.load("icons/x.svg");
    ASSERT_TRUE(x && *x);
    EXPECT_NE(**x, bytes_of("<svg>kit x</svg>"));
    auto menu = assets.load("icons/menu.svg");
    ASSERT_TRUE(menu && *menu);
    EXPECT_EQ(**menu, bytes_of("<svg>kit menu</svg>"));

    AppAssets real(platform::kit::asset_source());
    auto kit_x = platform::kit::asset_source()->load("icons/x.svg");
    ASSERT_TRUE(kit_x && *kit_x);
    // A backslash never matches the program's table: the kit answers after turning it round.
    auto backslashed = real.load("icons\\x.svg");
    ASSERT_TRUE(backslashed && *backslashed);
    EXPECT_EQ(**backslashed, **kit_x);
    auto missing = real.load("icons\\clapperboard.svg");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "could not find asset at path \"icons\\clapperboard.svg\"");
    auto empty = real.load("");
    ASSERT_TRUE(empty);
    // An empty path is not an error: the call succeeds and holds no asset.
    EXPECT_FALSE(*empty);
    auto clapperboard = real.load("icons/clapperboard.svg");
    ASSERT_TRUE(clapperboard && *clapperboard);
    // The kit had no such icon under the backslashed path, so this answer comes from the program's
    // table.
    EXPECT_NE(std::string((*clapperboard)->begin(), (*clapperboard)->end()).find("lucide-clapperboard"),
              std::string::npos);
}

TEST(AppAssets, ListingMergesSortsAndKeepsEachPathOnce) {
    AppAssets assets(stand_in_kit());
    // The argument is a plain text prefix, not a folder, so "icons/lock" also finds the longer
    // names.
    EXPECT_EQ(assets.list("icons/lock"),
              (std::vector<std::string>{"icons/lock-keyhole.svg", "icons/lock-open.svg", "icons/lock.svg"}));
    EXPECT_EQ(assets.list("icons/zoom"),
              (std::vector<std::string>{"icons/zoom-in.svg", "icons/zoom-out.svg"}));
    // Both sources have this path, yet it is listed once.
    EXPECT_EQ(assets.list("icons/x"), (std::vector<std::string>{"icons/x.svg"}));
    EXPECT_EQ(assets.list("fonts/"), std::vector<std::string>{});
    auto all = assets.list("");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 120u);  // the 119 program icons and the kit's menu
    EXPECT_TRUE(std::ranges::is_sorted(*all));
}

}  // namespace
}  // namespace ui
