// The GPU's picture operations against their processor twins on the same half-precision
// pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "gpu_fixtures.hpp"
#include "raster/blend.hpp"

namespace compositor {
namespace {

using testing::random_picture;
using testing::read_back;

// The GPU result is stored at half precision: within two half steps of the processor's value.
bool within_two_half_steps(float gpu, float cpu) {
    // The spacing of half-precision values near cpu: ten fraction bits below its exponent, and
    // never finer than at exponent -14, where subnormals begin. For 1.0 it is 2^-10, about
    // 0.00098, which allows a difference of about 0.002. Zero has a hugely negative exponent and
    // is caught by the same limit.
    const float step = std::ldexp(1.0f, std::max(std::ilogb(std::fabs(cpu)), -14) - 10);
    // Near zero the 1e-6 is the larger part of the allowance, as two steps are only about 1.2e-7
    // there. A NaN on either side makes the comparison false and so counts as off.
    return std::fabs(gpu - cpu) <= 2 * step + 1e-6f;
}

// pixels counts pixels outside the tolerance, while worst is the largest plain difference over all
// channels, including those inside it. So worst can be above zero when pixels is 0.
struct Difference {
    std::size_t pixels = 0;
    std::size_t total = 0;
    float worst = 0;
};

// The processor picture sets the size, so the GPU picture must hold at least as many four-channel
// samples.
Difference compare(const raster::PictureData& gpu, const raster::PictureData& cpu) {
    Difference d;
    d.total = cpu.width * cpu.height;
    for (std::size_t i = 0; i < d.total; ++i) {
        bool off = false;
        for (int c = 0; c < 4; ++c) {
            const float g = gpu.samples[i * 4 + c], p = cpu.samples[i * 4 + c];
            if (!within_two_half_steps(g, p)) off = true;
            d.worst = std::max(d.worst, std::fabs(g - p));
        }
        // Adds one for each pixel, however many of its channels are off.
        d.pixels += off;
    }
    return d;
}

class GpuParity : public ::testing::Test {
  protected:
    // Finishing the encoder here lets an error in work still waiting fail the test that recorded
    // it.
    void TearDown() override {
        EXPECT_FALSE(finish_gpu_encoder(c)) << c.core.first_error.value_or("");
    }
    GpuCompositor c{testing::validated_device()};
};

TEST_F(GpuParity, EveryBlendModeMatchesTheProcessor) {
    // Modes with a threshold may flip a pixel on a rounding difference.
    const auto hard = [](raster::BlendMode m) {
        using enum raster::BlendMode;
        // These three may have 0.5 % of their pixels off, which is 61 of 128 * 96 = 12288; the
        // other modes may have none.
        return m == HardMix || m == DarkerColor || m == LighterColor;
    };
    for (const float light : {1.0f, 3.0f}) {
        const raster::PictureData backdrop = random_picture(128, 96, 1, light);
        const raster::PictureData source = random_picture(128, 96, 2, light);
        const GpuPicture b = upload_picture(c, backdrop), s = upload_picture(c, source);
        // One byte both selects the processor's mode and goes to the shader as its first
        // parameter, so the two numberings must agree. The dereference needs all 28 values to name
        // a mode.
        for (std::uint8_t byte = 0; byte < 28; ++byte) {
            const auto mode = *raster::blend_mode_from_byte(byte);
            // The processor composites into this picture, so each mode starts from a new copy and
            // the backdrop stays as it was uploaded. The shader gets the backdrop first and the
            // source second.
            raster::PictureHandle cpu = std::make_shared<raster::PictureData>(backdrop);
            raster::composite_layer(cpu, source, mode);
            const raster::PictureData gpu =
                read_back(c, run_pass(c, "fs_composite", 128, 96, std::array{b, s},
                                      std::vector<ParamRow>{{float(byte)}}));
            const Difference d = compare(gpu, *cpu);
            const double share = double(d.pixels) / d.total;
            EXPECT_LE(share, hard(mode) ? 0.005 : 0.0)
                << raster::blend_mode_name(mode) << " light " << light << ": " << d.pixels
                << " pixels, worst " << d.worst;
        }
    }
}

TEST_F(GpuParity, MattesMixesAndSumsMatchTheProcessor) {
    const raster::PictureData picture = random_picture(64, 48, 3, 2.0f);
    const raster::PictureData other = random_picture(64, 48, 4);
    const GpuPicture a = upload_picture(c, picture), b = upload_picture(c, other);
    // No pixel may be off here, unlike the thresholded blend modes above.
    const auto check = [&](const char* what, const raster::PictureData& gpu,
                           const raster::PictureData& cpu) {
        const Difference d = compare(gpu, cpu);
        EXPECT_EQ(d.pixels, 0u) << what << ", worst " << d.worst;
    };
    // As with the blend modes, the byte is the shader's parameter and also selects the processor's
    // matte mode.
    for (std::uint8_t byte = 0; byte < 4; ++byte) {
        raster::PictureHandle cpu = std::make_shared<raster::PictureData>(picture);
        raster::apply_matte(cpu, other, *raster::matte_mode_from_byte(byte));
        check("matte",
              read_back(c, run_pass(c, "fs_matte", 64, 48, std::array{a, b},
                                    std::vector<ParamRow>{{float(byte)}})),
              *cpu);
    }
    // Both ends and one value between them. For the mix, the second picture is also the mask on
    // both sides: &other for the processor, and the third input with the flag 1 for the shader.
    for (const float amount : {0.0f, 0.37f, 1.0f}) {
        check("mix",
              read_back(c, run_pass(c, "fs_mix", 64, 48, std::array{a, b, b},
                                    std::vector<ParamRow>{{amount, 1}})),
              *raster::mix_pictures(picture, other, &other, amount));
        // accumulate_weighted changes its first argument, so it works on a copy and picture stays
        // equal to the uploaded a.
        raster::PictureData sum = picture;
        raster::accumulate_weighted(sum.samples, other.samples, amount);
        check("sum",
              read_back(c, run_pass(c, "fs_accumulate", 64, 48, std::array{a, b},
                                    std::vector<ParamRow>{{amount}})),
              sum);
    }
}

}  // namespace
}  // namespace compositor
