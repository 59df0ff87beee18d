// Two scenes, each beside a peer in the same run.
//
// A 10,000-path shape tree (solid and gradient fills, a tenth of the paths also stroked, one
// pattern-filled backdrop) drawn at 3840 x 2160, beside rsvg-convert drawing the same scene
// from SVG. rsvg-convert must write a PNG, so the time it takes on an empty SVG of the same
// size is measured apart and taken off. The counter "ratio" is our time over rsvg's drawing
// time in the same run, and "psnr_db" compares the two pictures, which shows they are the same
// scene.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "shapes/image_node.hpp"
#include "shapes/render_shape_tree.hpp"

namespace {

using namespace shapes;

constexpr std::uint16_t width = 3840, height = 2160;
// Of the indices 0 to 9999, 3,334 get a gradient, 1,000 a stroke, and half each are circles and
// rectangles.
constexpr int path_count = 10000;

// A temporary folder that lives as long as the object; the destructor deletes it with everything
// written into it. mkdtemp replaces the X characters in place, which is why the pattern is a
// mutable string.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-shapes-XXXXXX");
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Gives the wall time of a shell command, including the start of the shell and the program, or -1
// if it did not exit normally with status 0.
double seconds_of(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// Alpha is left out. The added 0.5 rounds to the nearest byte, so 32 / 255 gives 20 even if the
// product lands just under 32.
std::string hex(const Rgba& c) {
    return fmt::format("#{:02x}{:02x}{:02x}", int(c[0] * 255 + 0.5f), int(c[1] * 255 + 0.5f),
                       int(c[2] * 255 + 0.5f));
}

NodeHandle node(PrimitiveShape shape, std::vector<PaintLayer> paints) {
    return std::make_shared<const ShapeNode>(
        ShapeNode::of(PrimitiveContent{std::move(shape), std::move(paints)}));
}

// The scene as a shape tree and as SVG.
std::pair<ShapeTree, std::string> scene() {
    ShapeTree tree;
    std::string svg = fmt::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='{0}' height='{1}' viewBox='0 0 {0} {1}'>"
        "<defs><pattern id='p' patternUnits='userSpaceOnUse' x='0' y='0' width='40' "
        "height='40'><rect x='0' y='0' width='20' height='20' fill='#204060'/>"
        "<circle cx='30' cy='30' r='8' fill='#c0c040'/></pattern>",
        width, height);
    // Gradients belong inside defs and shapes after it, yet both come from the same loop. So svg
    // collects the definitions, body the shapes, and they are joined at the end.
    std::string body;

    // the pattern backdrop
    Rectangle tile_square;
    // The tile must match the SVG pattern above: a 20 x 20 square in a 40 x 40 tile, and an
    // ellipse from 22 to 38, which is the circle with centre 30 and radius 8.
    tile_square.rect = {Point2d{0, 0}, Point2d{20, 20}};
    auto pattern = std::make_shared<PatternDef>();
    // PatternPaint{1} below finds the pattern by this id.
    pattern->id = 1;
    pattern->x1 = pattern->y1 = 40;
    pattern->children = {
        node(tile_square, {FillLayer{SolidPaint{{32 / 255.f, 64 / 255.f, 96 / 255.f, 1}}}}),
        node(Ellipse{{Point2d{22, 22}, Point2d{38, 38}}, {}},
             {FillLayer{SolidPaint{{192 / 255.f, 192 / 255.f, 64 / 255.f, 1}}}})};
    tree.patterns.push_back(pattern);
    Rectangle backdrop;
    backdrop.rect = {Point2d{0, 0}, Point2d{width, height}};
    // Roots are drawn in order, so the backdrop goes in first to lie under the other shapes.
    tree.roots.push_back(node(backdrop, {FillLayer{PatternPaint{1}}}));
    body += fmt::format("<rect x='0' y='0' width='{}' height='{}' fill='url(#p)'/>", width, height);

    // The fixed seed gives the same scene on each run of one build. The distribution's results are
    // up to the standard library, so another library may give another scene.
    std::mt19937 random(7);
    const auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };
    const auto colour = [&] {
        // whole bytes, so that both renderers get the same colours
        return Rgba{float(int(uniform(0, 255))) / 255, float(int(uniform(0, 255))) / 255,
                    float(int(uniform(0, 255))) / 255, 1};
    };
    for (int i = 0; i < path_count; ++i) {
        // Each value takes from the one random sequence, so adding, removing or reordering a call
        // changes all later shapes. Both colours are drawn even if b goes unused, which keeps the
        // sequence independent of the kind of paint.
        const double cx = uniform(0, width), cy = uniform(0, height), r = uniform(5, 60);
        const Rgba a = colour(), b = colour();
        std::vector<PaintLayer> paints;
        std::string fill;
        if (i % 3 == 0) {
            GradientPaint g;
            g.stops = {{a, 0}, {b, 1}};
            g.radial = i % 2 == 0;
            // For a radial gradient the line runs from the centre to the rim, so its length is the
            // radius; for a linear one it runs from the left edge to the right. With cx = 100 and
            // r = 20 that is 100 to 120, or 80 to 120.
            g.start = {cx - (g.radial ? 0 : r), cy};
            g.end = {cx + r, cy};
            paints.push_back(FillLayer{g});
            svg += g.radial ? fmt::format(
                                  "<radialGradient id='g{}' gradientUnits='userSpaceOnUse' "
                                  "cx='{}' cy='{}' r='{}'>",
                                  i, cx, cy, r)
                            : fmt::format(
                                  "<linearGradient id='g{}' gradientUnits='userSpaceOnUse' "
                                  "x1='{}' y1='{}' x2='{}' y2='{}'>",
                                  i, cx - r, cy, cx + r, cy);
            svg += fmt::format(
                "<stop offset='0' stop-color='{}'/><stop offset='1' "
                "stop-color='{}'/>{}",
                hex(a), hex(b), g.radial ? "</radialGradient>" : "</linearGradient>");
            fill = fmt::format("url(#g{})", i);
        } else {
            paints.push_back(FillLayer{SolidPaint{a}});
            fill = hex(a);
        }
        std::string stroke;
        // Multiples of 10 are even, so the strokes fall on circles. The stroke layer follows the
        // fill, matching SVG, which paints a stroke over its fill.
        if (i % 10 == 0) {
            StrokeLayer s;
            s.paint = SolidPaint{b};
            s.width = 3;
            s.join = LineJoin::Round;
            paints.push_back(s);
            stroke = fmt::format(" stroke='{}' stroke-width='3' stroke-linejoin='round'", hex(b));
        }
        // Even indices also choose the radial gradient above, so radial fills go to circles and
        // linear ones to rectangles.
        if (i % 2 == 0) {
            tree.roots.push_back(
                node(Ellipse{{Point2d{cx - r, cy - r}, Point2d{cx + r, cy + r}}, {}},
                     std::move(paints)));
            body += fmt::format("<circle cx='{}' cy='{}' r='{}' fill='{}'{}/>", cx, cy, r, fill,
                                stroke);
        } else {
            Rectangle rect;
            // The rectangle is 2r wide and r high about the centre: r = 20 gives 40 x 20.
            rect.rect = {Point2d{cx - r, cy - r / 2}, Point2d{cx + r, cy + r / 2}};
            tree.roots.push_back(node(rect, std::move(paints)));
            body += fmt::format("<rect x='{}' y='{}' width='{}' height='{}' fill='{}'{}/>", cx - r,
                                cy - r / 2, 2 * r, r, fill, stroke);
        }
    }
    svg += "</defs>" + body + "</svg>";
    return {std::move(tree), std::move(svg)};
}

void BM_ShapeTreeBesideRsvg(benchmark::State& state) {
    const auto [tree, svg] = scene();
    Folder folder;
    const auto scene_svg = folder.path / "scene.svg", empty_svg = folder.path / "empty.svg";
    std::ofstream(scene_svg) << svg;
    std::ofstream(empty_svg) << fmt::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='{0}' height='{1}' "
        "viewBox='0 0 {0} {1}'/>",
        width, height);
    // Each call overwrites the same out.png, so the file holds the result of the latest call.
    const auto convert = [&](const std::filesystem::path& in) {
        return seconds_of(fmt::format("rsvg-convert -f png -o '{}' '{}'",
                                      (folder.path / "out.png").string(), in.string()));
    };
    double ours = 0, theirs = 0, writing = 0;
    Pixmap picture;
    // The library's own time for an iteration covers our drawing and both rsvg-convert runs, so
    // the counters below are the figures to read. Taking all three in each pass spreads changes in
    // machine load over them.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Creating the context and finishing the picture are both inside the timed span.
        auto context = ShapeRenderContext::create(tree, width, height, raster::identity_affine);
        for (const NodeHandle& root : tree.roots)
            render_shape_tree(*context, *root, raster::identity_affine, 0);
        // finish consumes the context. The pixmap is declared outside the loop so that the last
        // picture is left for the comparison.
        picture = std::move(*context).finish();
        benchmark::DoNotOptimize(picture.rgba.data());
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        theirs += convert(scene_svg);
        writing += convert(empty_svg);
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    // With totals of 6 s for the scene and 1.5 s for the empty file over 3 iterations, this is 1.5
    // s. The ratio needs no n, since it would cancel out.
    state.counters["rsvg_s"] = (theirs - writing) / n;
    state.counters["rsvg_png_s"] = writing / n;
    state.counters["ratio"] = ours / (theirs - writing);
    // The loop's last conversion was of the empty file, so the scene is converted again before
    // out.png is read.
    convert(scene_svg);
    std::ifstream png(folder.path / "out.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
    // If the PNG cannot be decoded or its size differs, psnr_db is left out; equal sizes let one
    // index serve both buffers.
    if (const auto rsvg = decode_image_data(bytes);
        rsvg && rsvg->rgba.size() == picture.rgba.size()) {
        double sum = 0;
        for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
            const double d = double(picture.rgba[i]) - rsvg->rgba[i];
            sum += d * d;
        }
        // This is 255 squared over the mean squared difference, in decibels, taken over all bytes
        // of the buffer, alpha included. A mean squared difference of 1 gives about 48.1 dB.
        state.counters["psnr_db"] = 10 * std::log10(255.0 * 255.0 * picture.rgba.size() / sum);
    }
}
BENCHMARK(BM_ShapeTreeBesideRsvg)->Iterations(3)->Unit(benchmark::kSecond);

// Many image nodes of one 1024 x 1024 picture drawn 32 pixels wide, beside as many solid squares
// in the same places, in the same run: "ratio" is the pictures' time over the squares' time.
void BM_ImageNodesOfOnePictureBesideSquares(benchmark::State& state) {
    // The 800 cells fill a 1280 x 640 canvas without gaps or overlap.
    constexpr int columns = 40, rows = 20, side = 32;
    Folder folder;
    const auto png = folder.path / "picture.png";
    // Without the picture there is nothing to compare, so the benchmark stops before building the
    // trees.
    if (seconds_of(
            fmt::format("convert -size 1024x1024 plasma:fractal -seed 5 '{}'", png.string())) < 0) {
        state.SkipWithError("ImageMagick could not make the picture");
        return;
    }
    std::ifstream in(png, std::ios::binary);
    ShapeTree pictures, squares;
    // The encoded bytes are stored once, under a name that all the image nodes refer to.
    pictures.images["picture"] = std::make_shared<const std::vector<std::uint8_t>>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const double x0 = x * side, y0 = y * side;
            pictures.roots.push_back(std::make_shared<const ShapeNode>(
                ShapeNode::of(ImageContent{NamedImage{"picture"}, x0, y0, x0 + side, y0 + side})));
            Rectangle square;
            square.rect = {Point2d{x0, y0}, Point2d{x0 + side, y0 + side}};
            squares.roots.push_back(node(square, {FillLayer{SolidPaint{{0.2f, 0.4f, 0.6f, 1}}}}));
        }
    // Both trees go through the same steps, so the cost of the context and of finishing is in both
    // times and pulls the ratio towards 1.
    const auto draw = [](const ShapeTree& tree) {
        const auto start = std::chrono::steady_clock::now();
        auto context =
            ShapeRenderContext::create(tree, columns * side, rows * side, raster::identity_affine);
        for (const NodeHandle& root : tree.roots)
            render_shape_tree(*context, *root, raster::identity_affine, 0);
        const Pixmap picture = std::move(*context).finish();
        benchmark::DoNotOptimize(picture.rgba.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double ours = 0, peer = 0;
    for (auto _ : state) {
        ours += draw(pictures);
        peer += draw(squares);
    }
    const double n = double(state.iterations());
    // The sums are in seconds: 0.05 s over 5 iterations reads as 10 ms.
    state.counters["pictures_ms"] = ours / n * 1e3;
    state.counters["squares_ms"] = peer / n * 1e3;
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_ImageNodesOfOnePictureBesideSquares)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
