#include "raster/picture_pool.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "raster/blend.hpp"
#include "raster/placement.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

// Pays for spare blocks up to `room` bytes.
struct CountingPayer : SpareBlockPayer {
    explicit CountingPayer(std::uint64_t room) : room(room) {}
    bool take(std::uint64_t bytes) override {
        if (bytes > room - held) return false;
        held += bytes;
        return true;
    }
    void give_back(std::uint64_t bytes) override { held -= bytes; }
    std::uint64_t room;
    std::uint64_t held = 0;
};

constexpr std::size_t mib_samples = (std::size_t{1} << 20) / sizeof(float);

TEST(PicturePool, KeepsPaidBlocksForTakesOfTheirSize) {
    PicturePool pool;
    const auto payer = std::make_shared<CountingPayer>(std::uint64_t{64} << 20);
    pool.pay_with(payer);
    std::vector<float> block = pool.take(4 * mib_samples);
    block[7] = 3.0f;
    const float* memory = block.data();
    pool.give(std::move(block));
    EXPECT_EQ(pool.spare_bytes(), 4u << 20);
    EXPECT_EQ(payer->held, 4u << 20) << "a spare block is paid for";

    // too small or too large for the block: new ones
    EXPECT_NE(pool.take(2 * mib_samples).data(), memory);
    EXPECT_TRUE(pool.take(5 * mib_samples).size() == 5 * mib_samples);
    EXPECT_EQ(pool.spare_bytes(), 4u << 20);

    const std::vector<float> again = pool.take(4 * mib_samples - 100);
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again.size(), 4 * mib_samples - 100);
    EXPECT_EQ(again[7], 3.0f) << "what the last picture left";
    EXPECT_EQ(pool.spare_bytes(), 0u);
    EXPECT_EQ(payer->held, 0u) << "a block handed out is no longer paid for";
}

TEST(PicturePool, KeepsNothingUnpaidOrSmall) {
    PicturePool unpaid;
    unpaid.give(std::vector<float>(2 * mib_samples));
    EXPECT_EQ(unpaid.spare_bytes(), 0u) << "without a payer";

    PicturePool pool;
    const auto payer = std::make_shared<CountingPayer>(std::uint64_t{3} << 20);
    pool.pay_with(payer);
    pool.give(std::vector<float>(mib_samples / 2));
    EXPECT_EQ(pool.spare_bytes(), 0u) << "below the smallest block";
    pool.give(std::vector<float>(2 * mib_samples));
    pool.give(std::vector<float>(2 * mib_samples));
    EXPECT_EQ(pool.spare_bytes(), 2u << 20) << "the second one the payer has no room for";
    EXPECT_EQ(payer->held, 2u << 20);
}

TEST(PicturePool, ReleaseFreesTheLongestKeptFirstAndGivesTheirBytesBack) {
    PicturePool pool;
    const auto payer = std::make_shared<CountingPayer>(std::uint64_t{64} << 20);
    pool.pay_with(payer);
    std::vector<float> first(2 * mib_samples), second(3 * mib_samples);
    const float* kept = second.data();
    pool.give(std::move(first));
    pool.give(std::move(second));
    EXPECT_EQ(pool.release(1), 2u << 20);
    EXPECT_EQ(payer->held, 3u << 20);
    EXPECT_EQ(pool.take(3 * mib_samples).data(), kept);
    EXPECT_EQ(pool.release(1), 0u) << "nothing left";

    pool.give(std::vector<float>(2 * mib_samples));
    const auto next = std::make_shared<CountingPayer>(std::uint64_t{64} << 20);
    pool.pay_with(next);
    EXPECT_EQ(payer->held, 0u) << "a new payer: the former one's blocks are freed";
    EXPECT_EQ(pool.spare_bytes(), 0u);
}

// Spare blocks made ahead count those of the size already kept, and stop where the payer does.
TEST(PicturePool, AddsSpareBlocksUpToTheCountAndThePayersRoom) {
    PicturePool unpaid;
    EXPECT_FALSE(unpaid.add_spare(2 * mib_samples, 3)) << "without a payer";
    EXPECT_EQ(unpaid.spare_bytes(), 0u);

    PicturePool pool;
    const auto payer = std::make_shared<CountingPayer>(std::uint64_t{6} << 20);
    pool.pay_with(payer);
    EXPECT_FALSE(pool.add_spare(mib_samples / 2, 3)) << "below the smallest block";
    pool.give(std::vector<float>(2 * mib_samples));
    pool.give(std::vector<float>(mib_samples));  // serves no take of 2 MiB
    EXPECT_TRUE(pool.add_spare(2 * mib_samples, 2));
    EXPECT_FALSE(pool.add_spare(2 * mib_samples, 2)) << "two kept already";
    EXPECT_FALSE(pool.add_spare(2 * mib_samples, 3)) << "the payer has room for 1 MiB more";
    EXPECT_EQ(pool.spare_bytes(), 5u << 20);
    EXPECT_EQ(payer->held, 5u << 20);

    const std::vector<float> first = pool.take(2 * mib_samples);
    const std::vector<float> second = pool.take(2 * mib_samples);
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(second[mib_samples], 0.0f) << "a block made ahead holds zeros";
    EXPECT_EQ(pool.spare_bytes(), 1u << 20);
}

// The flags /proc/self/smaps gives the mapping that holds `address`; empty when none does.
std::string mapping_flags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool holds = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t first = 0, end = 0;
        const char* text = line.data();
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            std::from_chars(text, text + dash, first, 16).ptr == text + dash &&
            std::from_chars(text + dash + 1, text + space, end, 16).ptr == text + space) {
            holds = first <= at && at < end;
        } else if (holds && line.starts_with("VmFlags:")) {
            return line.substr(8);
        }
    }
    return {};
}

// A new block of frame size asks for huge pages before its first touch, so the kernels that run
// over it miss the processor's page cache once every 2 MiB instead of every 4 KiB; smaller
// blocks are left as the allocator makes them.
TEST(PicturePool, NewFrameBlocksAskForHugePages) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this system has no huge pages";
    PicturePool pool;
    const std::vector<float> frame = pool.take(8 * mib_samples);
    const std::string flags = mapping_flags(frame.data() + frame.size() / 2);
    ASSERT_FALSE(flags.empty()) << "no mapping in /proc/self/smaps holds the block";
    std::istringstream words(flags);
    bool huge = false;
    for (std::string word; words >> word;) huge = huge || word == "hg";
    EXPECT_TRUE(huge) << "flags:" << flags;
    EXPECT_EQ(frame[frame.size() / 2], 0.0f) << "a new block holds zeros";
}

// The pictures the walk makes and copies take their blocks from the process pool and give them
// back when the last holder drops them, so the next picture of the size writes over them.
TEST(PicturePool, PicturesOfTheWalkReuseTheProcessPoolsBlocks) {
    PicturePool& pool = PicturePool::process();
    const auto payer = std::make_shared<CountingPayer>(std::uint64_t{256} << 20);
    pool.pay_with(payer);
    const std::uint64_t side = 512;  // 4 MiB of samples
    const float* memory = nullptr;
    {
        const PictureHandle clear = Picture::filled(side, side, {0, 0, 0, 0});
        memory = clear->samples.data();
    }
    EXPECT_EQ(pool.spare_bytes(), side * side * 16);
    const PictureHandle red = Picture::filled(side, side, {1, 0, 0, 1});
    EXPECT_EQ(red->samples.data(), memory);
    EXPECT_EQ(red->samples[4 * 1000], 1.0f);
    EXPECT_EQ(red->samples[4 * 1000 + 1], 0.0f);
    EXPECT_EQ(red->samples[4 * 1000 + 3], 1.0f);

    const float* second = nullptr;
    {
        PictureHandle shared = red;
        second = Picture::make_mut(shared).samples.data();  // a copy of a shared picture
        EXPECT_EQ(shared->samples, red->samples);
    }
    const PictureHandle placed =
        place_layer(*red, side, side, {1, 0, 0, 1, side / 2.0, 0}, 1.0f);
    EXPECT_EQ(placed->samples.data(), second) << "the copy's block, given back";
    EXPECT_EQ(placed->samples[0], 0.0f) << "left of the placed picture: transparent";
    EXPECT_EQ(placed->samples[4 * (side - 1)], 1.0f);
    const PictureHandle mixed = mix_pictures(*placed, *red, nullptr, 0.5f);
    EXPECT_EQ(mixed->samples[0], 0.5f);

    // A frame's bytes decode into a spare block, over what its last picture left.
    {
        const PictureHandle left = Picture::filled(side, side, {0.25f, 0.25f, 0.25f, 0.25f});
    }
    const std::uint64_t spare = pool.spare_bytes();
    ASSERT_GE(spare, side * side * 16);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(side * side * 4, std::uint8_t{255});
    (*bytes)[4 * 7] = 0;        // the eighth pixel's blue
    (*bytes)[4 * 7 + 2] = 128;  // and red
    {
        const Picture decoded = *Picture::from_opaque_bgra8(bytes, side, side, PictureKey{});
        const std::vector<float>& samples = decoded.data()->samples;
        EXPECT_EQ(pool.spare_bytes(), spare - side * side * 16) << "a spare block was taken";
        EXPECT_EQ(samples[0], 1.0f);
        EXPECT_EQ(samples[4 * 7], srgb8_to_linear()[128]);
        EXPECT_EQ(samples[4 * 7 + 1], 1.0f);
        EXPECT_EQ(samples[4 * 7 + 2], 0.0f);
        EXPECT_EQ(samples.back(), 1.0f);
    }
    EXPECT_EQ(pool.spare_bytes(), spare) << "and given back with the picture";
    pool.pay_with(nullptr);
}

}  // namespace
}  // namespace raster
