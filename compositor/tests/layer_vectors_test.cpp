#include "compositor/layer_vectors.hpp"

#include <gtest/gtest.h>

#include "shapes/shape_tree.hpp"
#include "text/font_collection.hpp"

namespace compositor {
namespace {

using raster::PathVerb;

std::shared_ptr<const ShapeTrees> one_square() {
    raster::Path p{{PathVerb::Move, {raster::Point2d{0, 0}}},
                   {PathVerb::Line, {raster::Point2d{8, 0}}},
                   {PathVerb::Line, {raster::Point2d{8, 8}}},
                   {PathVerb::Line, {raster::Point2d{0, 8}}},
                   {PathVerb::Close, {}}};
    auto trees = std::make_shared<ShapeTrees>(1);
    (*trees)[0].roots = {std::make_shared<const shapes::ShapeNode>(shapes::ShapeNode::of(shapes::PathContent{
        std::move(p), shapes::FillRule::NonZero, {shapes::FillLayer{shapes::SolidPaint{{1, 0, 0, 1}}}}}))};
    return trees;
}

float alpha_sum(const PlacedPicture& p) {
    float sum = 0;
    for (std::size_t i = 3; i < p.picture->samples.size(); i += 4) sum += p.picture->samples[i];
    return sum;
}

TEST(LayerVectors, ShapesAndTextSourcesDrawThroughTheirRenderers) {
    const auto vectors = make_layer_vectors(text::FontCollection::scan(text::system_font_sources()));

    ShapesSource shapes{{}, {0, 0, 8, 8}, 2, one_square()};
    const auto square = vectors->shapes(shapes);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->picture->width, 16u);
    EXPECT_NEAR(alpha_sum(*square), 256, 1);
    shapes.trees = nullptr;
    EXPECT_FALSE(vectors->shapes(shapes));

    raster::LayerText title;
    title.text = "Lumora";
    title.family = "DejaVu Sans";
    title.size = 48;
    title.fill = {1, 1, 1, 1};
    title.visible_chars = 1'000'000;
    TextSource text{Boxed<raster::LayerText>(std::move(title)), 1};
    const auto drawn = vectors->text(text);
    ASSERT_TRUE(drawn);
    EXPECT_GT(alpha_sum(*drawn), 100);
}

}  // namespace
}  // namespace compositor
