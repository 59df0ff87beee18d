#pragma once
// The numpy references of the neighbourhood kernels (data/neighbourhood_reference.py).

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster::test {

// The picture through one operation of the reference module, as float32 samples.
inline std::vector<float> reference(const PictureData& picture, const std::string& operation) {
    base::test::ScratchDir dir;
    const auto in = dir.path() / "in.f32", out = dir.path() / "out.f32";
    write_samples(in, picture.samples);
    const auto run =
        run_python(std::filesystem::path(LUMORA_TEST_DATA) / "neighbourhood_reference.py",
                   "'" + in.string() + "' '" + out.string() + "' " + std::to_string(picture.width) +
                       " " + std::to_string(picture.height) + " " +
                       std::to_string(picture.channels) + " " + operation);
    EXPECT_EQ(run.status, 0) << run.output;
    return read_samples(out);
}

}  // namespace raster::test
