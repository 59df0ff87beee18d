#include "shapes/image_node.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/testing/command_run.hpp"
#include "render_test_support.hpp"

namespace shapes {
namespace {

using testing::render;
using testing::share;

// A picture that ImageMagick writes to standard output.
ImageBytes magick(const std::string& args) {
    const auto run = base::test::run_command("convert " + args + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << args;
    return std::make_shared<const std::vector<std::uint8_t>>(run.output.begin(), run.output.end());
}

NodeHandle image_node(std::variant<NamedImage, EmbeddedImage> source, double x0, double y0,
                      double x1, double y1) {
    return share(ShapeNode::of(ImageContent{std::move(source), x0, y0, x1, y1}));
}

// A white 20,000 x 100 PNG written by Python's zlib (ImageMagick's policy refuses the width).
ImageBytes wide_png() {
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) +
        " -c \"import struct,sys,zlib\n"
        "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
        "raw=(b'\\0'+b'\\xff'*20000)*100\n"
        "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',"
        "20000,100,8,0,0,0,0))"
        "+chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b''))\"");
    EXPECT_EQ(run.status, 0);
    return std::make_shared<const std::vector<std::uint8_t>>(run.output.begin(), run.output.end());
}

// red left half, blue right half
ImageBytes halves() {
    return magick("-size 10x10 xc:red -size 10x10 xc:blue +append png:-");
}

TEST(ImageNode, StretchedAndFlipped) {
    ShapeTree tree;
    tree.images["pic"] = halves();
    tree.roots = {image_node(NamedImage{"pic"}, 0, 0, 40, 40)};
    auto r = render(tree, 40, 40);
    EXPECT_EQ(r.at(5, 20)[0], 255);
    EXPECT_EQ(r.at(35, 20)[2], 255);
    EXPECT_EQ(r.at(15, 39)[0], 255);  // stretched 2 across, 4 down
    EXPECT_EQ(r.at(24, 0)[2], 255);
    tree.roots = {image_node(NamedImage{"pic"}, 40, 40, 0, 0)};
    r = render(tree, 40, 40);
    EXPECT_EQ(r.at(5, 20)[2], 255);
    EXPECT_EQ(r.at(35, 20)[0], 255);
}

TEST(ImageNode, PlaceholdersWithTheirHairline) {
    ShapeTree tree;
    tree.images["junk"] = std::make_shared<const std::vector<std::uint8_t>>(100, 7);
    tree.images["wide"] = wide_png();
    const std::variant<NamedImage, EmbeddedImage> sources[] = {
        NamedImage{"missing"}, NamedImage{"junk"}, NamedImage{"wide"},
        EmbeddedImage{halves(), std::nullopt}};
    for (const auto& source : sources) {
        tree.roots = {image_node(source, 4, 4, 28, 28)};
        const auto r = render(tree, 32, 32);
        // the fill inside, light grey
        EXPECT_EQ(r.at(16, 16)[0], 204);
        EXPECT_EQ(r.at(16, 16)[2], 209);
        // the one-pixel outline along the edge, dark
        EXPECT_LT(r.at(16, 4)[0], 120);
        EXPECT_EQ(r.at(16, 2)[3], 0);
    }
    EXPECT_FALSE(decode_image_data(*tree.images["wide"]));
    EXPECT_FALSE(decode_image_data(*tree.images["junk"]));
}

TEST(ImageNode, EachKeyIsDecodedOncePerRender) {
    auto def = std::make_shared<SymbolDef>();
    def->id = 1;
    def->children = {image_node(NamedImage{"pic"}, 0, 0, 1, 1)};
    ShapeTree tree;
    tree.images["pic"] = halves();
    tree.images["junk"] = std::make_shared<const std::vector<std::uint8_t>>(10, 0);
    tree.symbols = {def};
    for (int i = 0; i < 10'000; ++i) {
        ShapeNode instance = ShapeNode::of(SymbolInstanceContent{1});
        instance.transform = {1, 0, 0, 1, double(i % 100), double(i / 100)};
        tree.roots.push_back(share(instance));
    }
    tree.roots.push_back(image_node(NamedImage{"junk"}, 0, 0, 5, 5));
    tree.roots.push_back(image_node(NamedImage{"junk"}, 5, 5, 10, 10));
    const auto r = render(tree, 100, 100);
    ASSERT_EQ(r.budgets.images.size(), 2u);
    EXPECT_TRUE(r.budgets.images.at("pic"));
    EXPECT_FALSE(r.budgets.images.at("junk"));  // the failure is remembered too
    EXPECT_EQ(r.at(50, 50)[3], 255);
}

// Paints a surface of the render's caches over with one opaque colour.
void paint_over(const SharedSurface& surface, double r, double g, double b) {
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgba(cr, r, g, b, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
}

TEST(ImageNode, EveryDrawOfAPictureOrTileIsOfTheRendersOneSurface) {
    auto tile = std::make_shared<PatternDef>();
    tile->id = 7;
    tile->x1 = tile->y1 = 10;
    tile->children = {image_node(NamedImage{"pic"}, 0, 0, 10, 10)};
    ShapeTree tree;
    tree.images["pic"] = halves();
    tree.patterns = {tile};
    const auto patterned = [](double x0) {
        return share(ShapeNode::of(PathContent{
            testing::rect(x0, 0, x0 + 10, 10), FillRule::NonZero, {FillLayer{PatternPaint{7}}}}));
    };
    auto context = ShapeRenderContext::create(tree, 40, 10, raster::identity_affine);
    ASSERT_TRUE(context);
    const auto draw = [&](const NodeHandle& node) {
        render_shape_tree(*context, *node, raster::identity_affine, 0);
    };
    draw(image_node(NamedImage{"pic"}, 0, 0, 10, 10));
    // what a later draw shows once the render's surfaces are painted over: the same surface
    paint_over(context->budgets().images.at("pic"), 0, 1, 0);
    draw(image_node(NamedImage{"pic"}, 10, 0, 20, 10));
    draw(patterned(20));
    ASSERT_EQ(context->budgets().patterns.size(), 1u);
    paint_over(context->budgets().patterns.begin()->second, 0, 0, 1);
    draw(patterned(30));
    const Pixmap p = std::move(*context).finish();
    const auto at = [&](std::uint32_t x) {
        const std::uint8_t* px = &p.rgba[(std::size_t{5} * p.width + x) * 4];
        return std::array<int, 4>{px[0], px[1], px[2], px[3]};
    };
    EXPECT_EQ(at(2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(15), (std::array<int, 4>{0, 255, 0, 255})) << "a second node";
    EXPECT_EQ(at(25), (std::array<int, 4>{0, 255, 0, 255})) << "a node in a pattern tile";
    EXPECT_EQ(at(35), (std::array<int, 4>{0, 0, 255, 255})) << "a second use of the tile";
}

TEST(DecodeImageData, ConvertsToPremultipliedRgba) {
    const auto p = decode_image_data(*magick("-size 3x2 'xc:rgba(255,0,0,0.5)' png:-"));
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->width, 3u);
    EXPECT_EQ(p->height, 2u);
    EXPECT_NEAR(p->rgba[0], 128, 1);
    EXPECT_NEAR(p->rgba[3], 128, 1);
    const auto grey = decode_image_data(*magick("-size 2x2 xc:gray50 -depth 16 png:-"));
    ASSERT_TRUE(grey) << grey.error();
    EXPECT_NEAR(grey->rgba[1], 128, 1);
    EXPECT_EQ(grey->rgba[3], 255);
}

}  // namespace
}  // namespace shapes
