/*
 * Checks that shapes and text sources are drawn by the vector rasteriser, first called directly
 * and then through whole frames on the processor and the GPU. The direct test measures alpha in
 * the returned pictures. The frame tests share one scene, with the square and the text far enough
 * apart to be measured separately, and the last takes the rasteriser away from both renderers to
 * see how they fail.
 */
#include "compositor/layer_vectors.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/testing/log_capture.hpp"
#include "compositor/gpu_walk.hpp"
#include "gpu_fixtures.hpp"
#include "shapes/shape_tree.hpp"
#include "text/font_collection.hpp"
#include "walk_fixtures.hpp"

namespace compositor {
namespace {

using raster::PathVerb;

std::shared_ptr<const ShapeTrees> one_square() {
    raster::Path p{{PathVerb::Move, {raster::Point2d{0, 0}}},
                   {PathVerb::Line, {raster::Point2d{8, 0}}},
                   {PathVerb::Line, {raster::Point2d{8, 8}}},
                   {PathVerb::Line, {raster::Point2d{0, 8}}},
                   {PathVerb::Close, {}}};
    // One tree with one root: a red square with sides of 8 units.
    auto trees = std::make_shared<ShapeTrees>(1);
    (*trees)[0].roots = {std::make_shared<const shapes::ShapeNode>(shapes::ShapeNode::of(
        shapes::PathContent{std::move(p),
                            shapes::FillRule::NonZero,
                            {shapes::FillLayer{shapes::SolidPaint{{1, 0, 0, 1}}}}}))};
    return trees;
}

float alpha_sum(const PlacedPicture& p) {
    float sum = 0;
    // Samples are RGBA floats, so alpha is every fourth value, starting at 3.
    for (std::size_t i = 3; i < p.picture->samples.size(); i += 4) sum += p.picture->samples[i];
    return sum;
}

TextSource lumora_text(double size) {
    raster::LayerText title;
    title.text = "Lumora";
    title.family = "DejaVu Sans";
    title.size = size;
    title.fill = {1, 1, 1, 1};
    // More than the six letters of the title, so the whole word is shown.
    title.visible_chars = 1'000'000;
    return TextSource{Boxed<raster::LayerText>(std::move(title)), 1};
}

TEST(LayerVectors, ShapesAndTextSourcesDrawThroughTheirRenderers) {
    const auto vectors =
        make_layer_vectors(text::FontCollection::scan(text::system_font_sources()));

    // Scale 2 turns 8 units into 16 pixels, and 16 x 16 opaque pixels have an alpha sum of 256.
    ShapesSource shapes{{}, {0, 0, 8, 8}, 2, one_square()};
    const auto square = vectors->shapes(shapes);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->picture->width, 16u);
    EXPECT_NEAR(alpha_sum(*square), 256, 1);
    // Shapes without trees give no picture.
    shapes.trees = nullptr;
    EXPECT_FALSE(vectors->shapes(shapes));

    const auto drawn = vectors->text(lumora_text(48));
    ASSERT_TRUE(drawn);
    EXPECT_GT(alpha_sum(*drawn), 100);
}

// A 200 x 100 frame of a text layer over a shapes layer.
FrameDescription text_and_shapes() {
    using test::layer_with;
    using test::placed_at;
    return test::frame(
        200, 100,
        {layer_with({placed_at(ShapesSource{{}, {0, 0, 8, 8}, 2, one_square()}, 180, 4)}),
         layer_with({placed_at(lumora_text(32), 8, 50)})});
}

// The alpha of the frame's pixels left of the square, where only the text draws.
float text_alpha(const raster::PictureData& frame) {
    float sum = 0;
    for (std::uint64_t y = 0; y < frame.height; ++y)
        for (std::uint64_t x = 0; x < 170; ++x) sum += test::pixel(frame, x, y)[3];
    return sum;
}

std::size_t missing_rasteriser_records(const base::test::LogCapture& log) {
    const auto records = log.records();
    return std::size_t(std::count_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.text == missing_rasteriser; }));
}

// Renderers made without a word draw shapes and text, on the processor and on the GPU alike.
TEST(LayerVectors, EveryRendererIsMadeWithTheRasteriser) {
    FrameRenderer cpu;
    const auto drawn = render_comp_cpu(cpu, text_and_shapes(), 0);
    ASSERT_TRUE(drawn);
    EXPECT_GT(text_alpha(**drawn), 100);
    // The square starts at (180, 4), so this pixel lies 5 in and 5 down, away from its antialiased
    // edges.
    EXPECT_EQ(test::pixel(**drawn, 185, 9), (raster::Rgba{1, 0, 0, 1}));

    GpuCompositor gpu(testing::validated_device());
    const raster::PictureData back =
        testing::read_back(gpu, render_comp_gpu(gpu, text_and_shapes(), 0));
    // GPU errors are collected in the core rather than read from the render call, so this must
    // hold before the pixels mean anything.
    EXPECT_FALSE(gpu.core.first_error) << *gpu.core.first_error;
    // Text may differ by 1% of the processor's sum between the two paths.
    EXPECT_NEAR(text_alpha(back), text_alpha(**drawn), 0.01 * text_alpha(**drawn));
    EXPECT_NEAR(test::pixel(back, 185, 9)[0], 1, 1e-3);
}

// A renderer whose rasteriser was taken away fails every frame with a shapes or text source,
// from the cache too, and the loss is logged once in the process.
TEST(LayerVectors, ASourceWithoutARasteriserFailsTheFrame) {
    // Has to exist before the first failing frame, as that one writes the only record.
    base::test::LogCapture log;
    FrameRenderer cpu;
    cpu.vectors.reset();
    // The second round repeats the same frame, so a failure from the first must not come back as a
    // finished picture.
    for (int round = 0; round < 2; ++round) {
        const auto drawn = render_comp_cpu(cpu, text_and_shapes(), 0);
        ASSERT_FALSE(drawn) << round;
        const auto* failed = std::get_if<raster::RasterError::DrawFailed>(&drawn.error().value);
        ASSERT_TRUE(failed) << drawn.error().text();
        EXPECT_EQ(failed->detail, missing_rasteriser);
    }

    GpuCompositor gpu(testing::validated_device());
    gpu.vectors.reset();
    for (int round = 0; round < 2; ++round) {
        render_comp_gpu(gpu, text_and_shapes(), 0);
        // Takes the error out as it is compared. Otherwise the second round could pass on the
        // error left by the first.
        EXPECT_EQ(std::exchange(gpu.core.first_error, {}),
                  std::optional<std::string>(missing_rasteriser))
            << round;
    }
    // the only test of the binary that takes a rasteriser away
    EXPECT_EQ(missing_rasteriser_records(log), 1u);
}

}  // namespace
}  // namespace compositor
