// Untrusted picture bytes: truncated and mutated PNG, JPEG and WebP files decoded as image nodes
// decode them. Each decode runs in a child whose address space is held to a little more than it
// already uses; under the address sanitizer, which reserves address space of its own, the
// sanitizer's allocation cap stands in for that limit and the decodes run in process.

#include <gtest/gtest.h>

#include <random>

#include "base/testing/address_sanitizer.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/limited_child.hpp"
#include "shapes/image_node.hpp"

#if LUMORA_TEST_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=1536:allocator_may_return_null=1";
}
#endif

namespace shapes {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes magick(const std::string& args) {
    const auto run = base::test::run_command("convert " + args + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << args;
    return Bytes(run.output.begin(), run.output.end());
}

std::string outcome(const Bytes& bytes) {
    const auto work = [&] {
        const auto p = decode_image_data(bytes);
        return p ? "decoded " + std::to_string(p->width) + "x" + std::to_string(p->height)
                 : std::string("refused");
    };
#if LUMORA_TEST_ADDRESS_SANITIZER
    return work();
#else
    return base::test::run_limited(256ull << 20, work);
#endif
}

TEST(ImageHostile, TruncatedAndMutatedPictures) {
    const std::pair<const char*, Bytes> fixtures[] = {
        {"png", magick("-size 48x32 plasma:fractal -seed 3 png:-")},
        {"jpeg", magick("-size 48x32 plasma:fractal -seed 3 -quality 80 jpeg:-")},
        {"webp", magick("-size 48x32 plasma:fractal -seed 3 webp:-")},
    };
    std::mt19937 rng(36);
    for (const auto& [name, good] : fixtures) {
        ASSERT_GT(good.size(), 64u) << name;
        EXPECT_EQ(outcome(good), "decoded 48x32") << name;
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{20},
                                good.size() / 3, good.size() / 2, good.size() - 1}) {
            const std::string o = outcome(Bytes(good.begin(), good.begin() + cut));
            EXPECT_NE(o, "crashed") << name << " cut at " << cut;
        }
        for (int round = 0; round < 60; ++round) {
            Bytes b = good;
            const int flips = 1 + round % 8;
            for (int i = 0; i < flips; ++i)
                b[std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng)] =
                    static_cast<std::uint8_t>(rng());
            const std::string o = outcome(b);
            EXPECT_NE(o, "crashed") << name << " round " << round;
        }
    }
}

}  // namespace
}  // namespace shapes
