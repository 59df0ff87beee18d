// Layer matrices through random parent chains against a numpy product of the transforms.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "composition_fixtures.hpp"

namespace compositor {
namespace {

using namespace test;

// Seventeen significant digits bring a double back to the same bits when it is read again, so
// rounding in the text adds nothing to the difference measured later.
std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Each composition becomes one input line: the layer count, then id, parent and seven numbers for
// each layer. The script answers with six matrix entries per layer, read back in the order in
// which got was filled.
TEST(MatrixReference, ParentChainsAgreeWithNumpy) {
    std::mt19937_64 random(7201);
    std::uniform_real_distribution<double> coordinate(-1000, 1000), factor(-3, 3),
        degrees(-720, 720);
    std::string input;
    std::vector<Matrix> got;
    for (int c = 0; c < 300; ++c) {
        // The first composition is one chain of 70 layers, each the child of the next and the last
        // without a parent. The others have 1 to 12 layers.
        const int n = c == 0 ? 70 : 1 + static_cast<int>(random() % 12);
        std::vector<CompositionLayer> layers;
        std::ostringstream line;
        line << n;
        for (int i = 0; i < n; ++i) {
            // Ids run from 0 to 9 and may repeat, while parents run from -1 (none) to 10. A parent
            // can therefore be absent, be the layer itself or close a loop, and the two sides must
            // agree on these cases too.
            CompositionLayer l = solid_layer(c == 0 ? i : random() % 10);
            long parent = c == 0 ? (i + 1 < n ? i + 1 : -1) : static_cast<long>(random() % 12) - 1;
            if (parent >= 0) l.parent = static_cast<std::uint64_t>(parent);
            const double ax = coordinate(random), ay = coordinate(random), px = coordinate(random),
                         py = coordinate(random);
            // Scales near 1 keep the long chain in range: 1.01 to the 70th is about 2.0 and 0.99
            // to the 70th about 0.5.
            const double sx = c == 0 ? 1.01 : factor(random), sy = c == 0 ? 0.99 : factor(random);
            const double r = degrees(random);
            l.anchor = PointKind::Value{ax, ay};
            l.position = PointKind::Value{px, py};
            l.scale = PointKind::Value{sx, sy};
            l.rotation = r;
            l.offset = coordinate(random);  // constants: the same at every local time
            line << " " << l.id << " " << parent;
            for (double v : {ax, ay, px, py, sx, sy, r}) line << " " << exact(v);
            layers.push_back(std::move(l));
        }
        input += line.str() + "\n";
        const auto frame = resolve(*shared(settings(), layers));
        ASSERT_TRUE(frame.has_value());
        for (const auto& layer : frame->layers) got.push_back(layer.samples.at(0).matrix);
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "layers.txt", input);
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) +
                                             " " LUMORA_TEST_DATA "/matrix_reference.py < " +
                                             (dir / "layers.txt").string());
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    for (std::size_t i = 0; i < got.size(); ++i) {
        Matrix expected;
        for (double& v : expected) ASSERT_TRUE(lines >> v);
        // The tolerance follows the largest entry of the matrix and has a floor of 1e-12. With a
        // translation of 5000, entries may differ by 5e-9.
        double size = 1;
        for (double v : expected) size = std::max(size, std::abs(v));
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[i][k], expected[k], 1e-12 * size) << "layer " << i << " entry " << k;
    }
}

}  // namespace
}  // namespace compositor
