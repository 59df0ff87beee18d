/*
 * Checks a byte scrambler that undoes itself when run again with the same seed. Fixed cases cover
 * compile-time use, empty data and seed 0; random ones test the self-inverse and that the key
 * stream does not depend on the data. The last test gives its cases to a Python script and
 * compares the answers in order.
 */
#include "base/unscramble.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/hex.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace base {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A constant scrambled while compiling, read back at run time.
constexpr std::array<std::uint8_t, 5> stored =
    unscramble_bytes(std::array<std::uint8_t, 5>{'h', 'e', 'l', 'l', 'o'}, 0x5EED);

// The array overload ran in the constexpr initializer and the span overload runs here, so both
// must produce the same key stream.
TEST(Unscramble, CompileTimeScramblingReadsBackAtRunTime) {
    const Bytes plain = unscramble_bytes(std::span<const std::uint8_t>(stored), 0x5EED);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "hello");
    EXPECT_NE(std::string(stored.begin(), stored.end()), "hello");
}

// Seed 0 is expected to leave data unchanged, so it scrambles nothing.
TEST(Unscramble, EdgeCases) {
    EXPECT_TRUE(unscramble_bytes(Bytes{}, 99).empty());
    const Bytes data = {0, 1, 2, 250, 255, 7};
    EXPECT_EQ(unscramble_bytes(data, 0), data);
}

// Random data and seeds: the transformation undoes itself, and the key stream (output XOR
// input) depends on the seed alone.
TEST(Unscramble, SelfInverseAndDataIndependentKeyStream) {
    std::mt19937_64 random(8127);
    for (int round = 0; round < 500; ++round) {
        const std::uint64_t seed = random();
        Bytes a(random() % 300), b(a.size());
        for (auto& x : a) x = static_cast<std::uint8_t>(random());
        for (auto& x : b) x = static_cast<std::uint8_t>(random());
        const Bytes sa = unscramble_bytes(a, seed), sb = unscramble_bytes(b, seed);
        ASSERT_EQ(unscramble_bytes(sa, seed), a);
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(sa[i] ^ a[i], sb[i] ^ b[i]);
    }
}

TEST(Unscramble, AgreesWithAnIndependentXorshiftStar) {
    std::mt19937_64 random(3302);
    std::vector<std::pair<std::uint64_t, Bytes>> cases;
    std::string input;
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t seed = i == 0 ? 0 : i == 1 ? ~0ULL : random();
        // Case 0 pairs seed 0 with empty data, since multiples of 7 get none; EdgeCases runs seed
        // 0 on real bytes.
        Bytes data(i % 7 == 0 ? 0 : random() % 200);
        for (auto& x : data) x = static_cast<std::uint8_t>(random());
        // Empty data is written as "-" and expected back as "-": an empty answer would be skipped
        // by >> below, and later answers would be matched with the wrong cases.
        input += std::to_string(seed) + " " + (data.empty() ? "-" : to_hex(data)) + "\n";
        cases.emplace_back(seed, std::move(data));
    }
    test::ScratchDir dir;
    test::write_file(dir / "cases.txt", input);
    const auto run = test::run_command(std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA
                                       "/unscramble_reference.py < " +
                                       (dir / "cases.txt").string());
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    for (const auto& [seed, data] : cases) {
        std::string expected;
        ASSERT_TRUE(lines >> expected);
        const Bytes got = unscramble_bytes(data, seed);
        EXPECT_EQ(got.empty() ? "-" : to_hex(got), expected) << "seed " << seed;
    }
}

}  // namespace
}  // namespace base
