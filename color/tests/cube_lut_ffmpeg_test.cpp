// map_color against FFmpeg's lut3d and lut1d filters on native float pictures (gbrpf32le).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "color/lut_text.hpp"
#include "cube_text.hpp"

namespace color {
namespace {

constexpr int frame_width = 1000;

// Colours through an FFmpeg filter chain as one gbrpf32le frame (planes green, blue, red);
// a frame row is padded with black. Empty when FFmpeg fails.
std::vector<Rgb> through_ffmpeg(const std::vector<Rgb>& colours, const std::string& filters,
                                const base::test::ScratchDir& dir) {
    // Rounds up to whole rows: the 120008 probe colours of a size 2 cube need 121 rows, which
    // leaves 992 black pixels at the end.
    const std::size_t height = (colours.size() + frame_width - 1) / frame_width;
    const std::size_t plane = height * frame_width;
    std::vector<float> planes(3 * plane, 0.0f);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // An Rgb holds red, green, blue at 0, 1, 2, so the indices are permuted here and permuted
        // back after the filter.
        planes[i] = colours[i][1];
        planes[plane + i] = colours[i][2];
        planes[2 * plane + i] = colours[i][0];
    }
    const auto in = dir / "in.raw";
    const auto out = dir / "out.raw";
    // Four bytes per float in the host's byte order, which matches gbrpf32le on a little-endian
    // machine.
    base::test::write_file(
        in, std::string_view(reinterpret_cast<const char*>(planes.data()), 4 * planes.size()));
    const std::string size = std::to_string(frame_width) + "x" + std::to_string(height);
    const auto run =
        base::test::run_command("ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt gbrpf32le -s " +
                                size + " -i " + in.string() + " -vf '" + filters +
                                "' -f rawvideo -pix_fmt gbrpf32le " + out.string() + " 2>&1");
    // ADD_FAILURE rather than a fatal assertion, because those need a function that returns void.
    // The empty result makes the caller's size check fail in turn.
    if (run.status != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << run.output;
        return {};
    }
    const std::string bytes = base::test::read_file(out);
    // The output is copied over the input planes, so its length has to match exactly before the
    // memcpy.
    if (bytes.size() != 4 * planes.size()) {
        ADD_FAILURE() << "ffmpeg gave " << bytes.size() << " bytes";
        return {};
    }
    std::memcpy(planes.data(), bytes.data(), bytes.size());
    std::vector<Rgb> mapped(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        mapped[i] = {planes[2 * plane + i], planes[i], planes[plane + i]};
    return mapped;
}

// Random colours in [lo, hi], every lattice point of a cube of `size` scaled to [0, top], and
// colours on the faces between tetrahedra (red equal to green, green equal to blue).
std::vector<Rgb> probe_colours(int size, float lo, float hi, float top, std::mt19937& random) {
    std::uniform_real_distribution<float> value(lo, hi);
    std::vector<Rgb> colours;
    for (int i = 0; i < 100000; ++i)
        colours.push_back({value(random), value(random), value(random)});
    // Neighbouring points lie top / (size - 1) apart: 0.25 for size 9 and top 2.
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r)
                colours.push_back(
                    {r * top / (size - 1), g * top / (size - 1), b * top / (size - 1)});
    for (int i = 0; i < 20000; ++i) {
        const float a = value(random), b = value(random);
        // Odd rounds give red equal to green, even rounds green equal to blue.
        colours.push_back(i % 2 ? Rgb{a, a, b} : Rgb{b, a, a});
    }
    return colours;
}

// Compares by index with an absolute tolerance of 1e-6 and stops after ten differing channels, so
// a broken table does not flood the log. The comparison is written to continue on success, which
// makes a NaN on either side count as a difference.
void expect_same_colours(const CubeLut& lut, const std::vector<Rgb>& colours,
                         const std::vector<Rgb>& reference, const std::string& what) {
    // Also stops here when FFmpeg failed and gave no colours. This leaves only the helper, and the
    // calling test goes on.
    ASSERT_EQ(reference.size(), colours.size()) << what;
    int reported = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb got = lut.map_color(colours[i]);
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(got[c] - reference[i][c]) <= 1e-6f) continue;
            ADD_FAILURE() << what << ": colour (" << colours[i][0] << ", " << colours[i][1] << ", "
                          << colours[i][2] << ") channel " << c << " gives " << got[c]
                          << ", ffmpeg " << reference[i][c];
            if (++reported == 10) return;
        }
    }
}

std::string cube_file(const base::test::ScratchDir& dir, const std::string& name,
                      const std::string& text) {
    base::test::write_file(dir / name, text);
    return (dir / name).string();
}

TEST(CubeLutFfmpeg, CubesMatchLut3dTetrahedral) {
    // The fixed seed repeats the same data in each run. Rows and probes draw from the same
    // generator in turn, so adding or moving a draw changes all later ones.
    std::mt19937 random(31);
    for (const int size : {2, 17, 33, 65}) {
        base::test::ScratchDir dir;
        const std::string text =
            "TITLE \"random " + std::to_string(size) + "\"\nLUT_3D_SIZE " + std::to_string(size) +
            "\n" + test::random_rows(std::size_t(size) * size * size, -0.1f, 1.1f, random);
        const auto lut = parse_lut_text(text);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a table that was read.
        ASSERT_TRUE(lut) << lut.error().text();
        // The range passes 0 ... 1 on both sides, so clamping of the input is compared as well.
        const auto colours = probe_colours(size, -0.2f, 1.2f, 1.0f, random);
        // the text this parser accepts also loads in FFmpeg
        const auto reference = through_ffmpeg(
            colours, "lut3d=file=" + cube_file(dir, "cube.cube", text) + ":interp=tetrahedral",
            dir);
        expect_same_colours(*lut, colours, reference, "size " + std::to_string(size));
    }
}

TEST(CubeLutFfmpeg, DomainMatchesLut3d) {
    // FFmpeg reads DOMAIN lines only after the size, and only the maximum's width
    std::mt19937 random(2);
    base::test::ScratchDir dir;
    // The size line comes first and the minimum stays 0, so that both readers arrive at the same
    // range of 0 ... 2.
    const std::string text = "LUT_3D_SIZE 9\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 2 2 2\n" +
                             test::random_rows(9 * 9 * 9, -0.1f, 1.1f, random);
    const auto lut = parse_lut_text(text);
    ASSERT_TRUE(lut) << lut.error().text();
    const auto colours = probe_colours(9, -0.4f, 2.4f, 2.0f, random);
    const auto reference = through_ffmpeg(
        colours, "lut3d=file=" + cube_file(dir, "cube.cube", text) + ":interp=tetrahedral", dir);
    expect_same_colours(*lut, colours, reference, "domain 0 ... 2");
}

TEST(CubeLutFfmpeg, ShaperAndCubeMatchLut1dThenLut3d) {
    std::mt19937 random(3);
    base::test::ScratchDir dir;
    const int shaper_size = 64;
    const int cube_size = 17;
    std::string shaper;
    // a rising curve per channel from about -0.2 to 2.2, so that the cube's clamp is reached
    std::uniform_real_distribution<float> step(0.0f, 2.4f / (shaper_size - 1) * 2);
    // A step averages 2.4 / 63, and 63 steps lie between the first and the last row, hence a rise
    // of about 2.4. Steps are not negative, so no channel falls.
    Rgb level{-0.2f, -0.2f, -0.2f};
    for (int i = 0; i < shaper_size; ++i) {
        shaper += test::cube_row(level[0], level[1], level[2]);
        for (float& v : level) v += step(random);
    }
    const std::string cube =
        test::random_rows(cube_size * cube_size * cube_size, -0.1f, 1.1f, random);
    // One text carries both tables: the 64 shaper rows must precede the 4913 cube rows.
    const auto lut =
        parse_lut_text("LUT_1D_SIZE 64\nLUT_3D_SIZE 17\nLUT_3D_INPUT_RANGE 0 2\n" + shaper + cube);
    ASSERT_TRUE(lut) << lut.error().text();

    // FFmpeg gets the same rows as two files. DOMAIN_MAX 2 in the second stands in for the
    // combined text's input range of 0 ... 2.
    const std::string one_d = cube_file(dir, "shaper.cube", "LUT_1D_SIZE 64\n" + shaper);
    const std::string three_d =
        cube_file(dir, "cube.cube", "LUT_3D_SIZE 17\nDOMAIN_MAX 2 2 2\n" + cube);
    // The lattice has the shaper's 64 points per channel, so the probes land on the shaper's own
    // entries as well as between them.
    const auto colours = probe_colours(shaper_size, -0.2f, 1.2f, 1.0f, random);
    const auto reference = through_ffmpeg(
        colours,
        "lut1d=file=" + one_d + ":interp=linear,lut3d=file=" + three_d + ":interp=tetrahedral",
        dir);
    expect_same_colours(*lut, colours, reference, "shaper and cube");
}

}  // namespace
}  // namespace color
