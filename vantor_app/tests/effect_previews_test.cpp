/*
 * Stores and requests the effect preview images on an editor in a test window and reads them back
 * from the editor's state. Pixels go in with straight alpha and come out premultiplied; the
 * request sets a flag at once and fills the map when the background jobs run.
 */
#include "vantor_app/editor/results/effect_previews.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "document/effect_catalog.hpp"
#include "editor_window_fixture.hpp"

namespace vantor_app::editor {
namespace {

// Red 255 at alpha 128 becomes 255 * 128 / 255 = 128. Multiplying a second time would give about
// 64.
TEST(EffectPreviews, StoredPixelsKeepTheirColourAndAlpha) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> straight_bgra;  // one pixel
        std::vector<std::uint8_t> image_bgra;     // premultiplied, or none when left out
    } cases[] = {
        {"pure red reads red", {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"half-covered red is premultiplied once", {0, 0, 255, 128}, {0, 0, 128, 128}},
        {"pixels short of the size are left out", {0, 0, 255}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::EditorWindow w;
        w.run([&](EditorCx& cx) {
            // Starting from an empty map means that an entry found below comes from this call.
            cx.editor.effect_previews.clear();
            store_effect_previews(cx, {{"blur.gaussian", c.straight_bgra, 1, 1}});
        });
        const auto& previews = w.editor().effect_previews;
        // Three bytes cannot fill a 1 x 1 image of four channels, so no entry may appear.
        if (c.image_bgra.empty()) {
            EXPECT_FALSE(previews.contains("blur.gaussian"));
            continue;
        }
        ASSERT_TRUE(previews.contains("blur.gaussian"));
        EXPECT_EQ(previews.at("blur.gaussian")->bgra(), c.image_bgra);
    }
}

TEST(EffectPreviews, TheCatalogueIsDrawnOncePerEditor) {
    testing::EditorWindow w;
    w.run([](EditorCx& cx) { request_effect_previews(cx); });
    EXPECT_TRUE(w.editor().effect_previews_requested);
    w.test.run_until_parked();
    const auto& previews = w.editor().effect_previews;
    EXPECT_EQ(previews.size(), document::EffectDef::listed().size());
    for (const document::EffectDef& row : document::EffectDef::listed()) {
        ASSERT_TRUE(previews.contains(std::string(row.id))) << row.id;
        EXPECT_EQ(previews.at(std::string(row.id))->width(), compositor::thumbnail_width);
    }

    // Only the images are cleared. The requested flag stays set, which turns the second request
    // into a no-op.
    w.run([](EditorCx& cx) {
        cx.editor.effect_previews.clear();
        request_effect_previews(cx);
    });
    w.test.run_until_parked();
    EXPECT_TRUE(w.editor().effect_previews.empty()) << "never asked again for this editor";
}

}  // namespace
}  // namespace vantor_app::editor
