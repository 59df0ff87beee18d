/*
 * Checks Blake3 against the b3sum program, against literal digests and against itself: equal bytes
 * must give equal hashes whichever compression path runs, however the input is split, and with or
 * without the pool. The tests that use b3sum write their inputs to a scratch folder, get the
 * expected hashes once, and compare by index. The compression path is set by a free function and
 * not on a hasher, so a test that forces one has to put the usual one back for the tests after it.
 */
#include "base/blake3.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "b3sum_tool.hpp"
#include "base/hex.hpp"
#include "base/testing/scratch_dir.hpp"

namespace base {
namespace {

using test::b3sum;
using test::prefix_files;
using test::ScratchDir;
using test::write_file;

// The published test vectors: their inputs, key and context, checked against b3sum.
constexpr std::size_t vector_lengths[] = {0,    1,    1023, 1024,  1025,  2048,  2049, 3072,
                                          3073, 4096, 4097, 5120,  5121,  6144,  6145, 7168,
                                          7169, 8192, 8193, 16384, 31744, 102400};
// Exactly 32 characters, the size of a BLAKE3 key, so vector_key_bytes fills the whole key with
// them.
constexpr std::string_view vector_key = "whats the Elvish word for friend";
constexpr std::string_view vector_context = "BLAKE3 2019-12-27 16:29:52 test vectors context";
// In bytes: two whole output blocks of 64 and 3 bytes of a third, so the output has to go on past
// its first block and stop inside one.
constexpr std::size_t vector_output_length = 131;

// The period of 251 shares no factor with the block and chunk sizes, so neighbouring chunks
// differ: byte 0 is 0, while byte 1024, the first of the second chunk, is 20. Chunks hashed in the
// wrong order would therefore change the result.
std::string vector_input(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = char(i % 251);
    return bytes;
}

Blake3::Hash hash_of(std::string_view input) {
    return blake3(std::as_bytes(std::span(input)));
}

// Runs `check` once on every compression path that this processor has, each forced in turn,
// then gives the chosen path back.
void on_every_path(const std::function<void(Blake3Path)>& check) {
    const Blake3Path chosen = blake3_path();
    for (const Blake3Path path : blake3_paths()) {
        ASSERT_TRUE(set_blake3_path(path));
        // The trace lasts for one turn of the loop, so a failure inside `check` names the path it
        // ran on.
        SCOPED_TRACE("path " + std::to_string(int(path)));
        check(path);
    }
    set_blake3_path(chosen);
}

std::string hash_hex(const Blake3& hasher) {
    return to_hex(hasher.finalize());
}

// The hasher is const and stays usable, so one hasher can give outputs of several lengths, and its
// plain hash too.
std::string xof_hex(const Blake3& hasher, std::size_t length) {
    std::vector<uint8_t> out(length);
    hasher.finalize_xof(out);
    return to_hex(out);
}

Blake3::Key vector_key_bytes() {
    Blake3::Key key;
    std::copy(vector_key.begin(), vector_key.end(), key.begin());
    return key;
}

// Literal digests, so this test needs no b3sum program. The empty input goes through the one-shot
// function, "abc" through a hasher.
TEST(Blake3, WellKnownDigests) {
    EXPECT_EQ(to_hex(hash_of("")),
              "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
    Blake3 abc;
    abc.update(std::string_view("abc"));
    EXPECT_EQ(hash_hex(abc), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
}

TEST(Blake3, TestVectorsOfEveryModeMatchB3sum) {
    ScratchDir dir;
    std::vector<std::filesystem::path> files;
    for (const std::size_t length : vector_lengths) {
        files.push_back(dir / ("input-" + std::to_string(length)));
        write_file(files.back(), vector_input(length));
    }
    const auto key_file = dir / "key";
    // Written raw, without a newline, as b3sum --keyed wants the 32 key bytes and nothing more on
    // its standard input.
    write_file(key_file, vector_key);

    // One mode seen from both sides: the options and standard input for b3sum, and `make` for a
    // hasher in the same mode. It is a function because every length on every path needs a fresh
    // hasher.
    struct Mode {
        const char* name;
        std::vector<std::string> options;
        std::optional<std::filesystem::path> input;
        std::function<Blake3()> make;
    };
    const Mode modes[] = {
        {"hash", {}, std::nullopt, [] { return Blake3(); }},
        {"keyed_hash", {"--keyed"}, key_file, [] { return Blake3::keyed(vector_key_bytes()); }},
        {"derive_key",
         {"--derive-key", std::string(vector_context)},
         std::nullopt,
         [] { return Blake3::derive_key(vector_context); }},
    };
    for (const auto& mode : modes) {
        auto options = mode.options;
        options.insert(options.end(), {"--length", std::to_string(vector_output_length)});
        const auto expected = b3sum(options, files, mode.input);
        ASSERT_EQ(expected.size(), files.size()) << mode.name;
        // The expected hashes do not depend on the path, so b3sum runs once per mode, outside this
        // loop.
        on_every_path([&](Blake3Path) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                SCOPED_TRACE(std::string(mode.name) + " of length " +
                             std::to_string(vector_lengths[i]));
                Blake3 hasher = mode.make();
                hasher.update(vector_input(vector_lengths[i]));
                EXPECT_EQ(xof_hex(hasher, vector_output_length), expected[i]);
                // The plain hash is the start of the extended output: 32 bytes, so the first 64 of
                // the 262 hexadecimal digits.
                EXPECT_EQ(hash_hex(hasher), expected[i].substr(0, 2 * Blake3::hash_size));
            }
        });
    }
}

// Random inputs of the lengths around every chunk and subtree boundary up to 2^20, around
// random chunk and page counts, and longer ones that the pool splits into tasks, on every path,
// with and without the pool, in one piece and in pieces that end on a chunk boundary or start
// off the subtree boundaries.
TEST(Blake3, EveryPathMatchesB3sumAroundTheTreeBoundaries) {
    // A fixed seed gives the same lengths and bytes on every run, so a failure can be repeated.
    std::mt19937_64 random(25);
    std::vector<std::size_t> lengths = {0, 1, 64, 65};
    for (std::size_t k = 10; k <= 20; ++k)
        for (const std::size_t length : {(1u << k) - 1, 1u << k, (1u << k) + 1})
            lengths.push_back(length);
    for (const std::size_t unit : {1024u, 4096u})
        for (int i = 0; i < 4; ++i) {
            // From 2 to 1501 units, so the longest input from here is 1501 * 4096 + 1 = 6148097
            // bytes.
            const std::size_t count = 2 + random() % 1500;
            for (const std::size_t length : {count * unit - 1, count * unit, count * unit + 1})
                lengths.push_back(length);
        }
    for (int i = 0; i < 4; ++i) lengths.push_back((1u << 20) + random() % (3u << 20));
    // One buffer as long as the longest input serves all of them, each being a prefix of it. The
    // lengths must be complete before this line.
    std::string input(*std::max_element(lengths.begin(), lengths.end()), '\0');
    for (char& c : input) c = char(random());

    ScratchDir dir;
    const auto files = prefix_files(dir.path(), input, lengths);
    const auto expected = b3sum({}, files);
    ASSERT_EQ(expected.size(), files.size());
    on_every_path([&](Blake3Path) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const auto bytes = std::as_bytes(std::span(input.data(), lengths[i]));
            SCOPED_TRACE("length " + std::to_string(lengths[i]));
            Blake3 whole, pooled, pieces, chunk_pieces;
            whole.update(bytes);
            pooled.update_parallel(bytes);
            // a first piece of 3 chunks and a byte leaves every later subtree unaligned
            const std::size_t first = std::min(bytes.size(), std::size_t(3 * 1024 + 1));
            pieces.update_parallel(bytes.first(first));
            // Empty when the input has at most 3073 bytes, and then it must change nothing: length
            // 65 gives pieces of 65 and 0 bytes.
            pieces.update_parallel(bytes.subspan(first));
            // pieces of 3 chunks, each finalized on its way
            for (std::size_t at = 0; at < bytes.size(); at += 3 * 1024) {
                // Length 7168 gives pieces of 3072, 3072 and 1024 bytes. For length 0 the loop
                // does not run, and the hasher compared below was never updated.
                chunk_pieces.update(bytes.subspan(at, std::min(bytes.size() - at, 3 * 1024ul)));
                (void)chunk_pieces.finalize();
            }
            EXPECT_EQ(hash_hex(whole), expected[i]);
            EXPECT_EQ(hash_hex(pooled), expected[i]);
            EXPECT_EQ(hash_hex(pieces), expected[i]);
            EXPECT_EQ(hash_hex(chunk_pieces), expected[i]);
        }
    });
}

TEST(Blake3, PathsOfTheProcessorOnly) {
    const std::vector<Blake3Path> paths = blake3_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), Blake3Path::portable);
    // The path in use at the start is the last of the list, which holds only while the tests
    // before this one leave it in place.
    EXPECT_EQ(blake3_path(), paths.back());
    for (const Blake3Path path :
         {Blake3Path::portable, Blake3Path::sse41, Blake3Path::avx2, Blake3Path::avx512}) {
        const bool runs = std::find(paths.begin(), paths.end(), path) != paths.end();
        // The call refuses a path that is not in the list. One that it accepts stays set, hence
        // the reset after the loop.
        EXPECT_EQ(set_blake3_path(path), runs) << int(path);
    }
    ASSERT_TRUE(set_blake3_path(paths.back()));
}

TEST(Blake3, ExtendedOutputOfAnyLengthIsAPrefixOfTheLongest) {
    ScratchDir dir;
    // One byte more than a chunk, so the output comes from a parent node over two chunks and not
    // from a single chunk.
    const auto input = vector_input(1025);
    write_file(dir / "input", input);
    constexpr std::size_t longest = 1000;
    const auto expected = b3sum({"--length", std::to_string(longest)}, {dir / "input"});
    ASSERT_EQ(expected.size(), 1u);

    Blake3 hasher;
    hasher.update(input);
    for (const std::size_t length : {0, 1, 31, 32, 33, 63, 64, 65, 128, 129, 999, 1000}) {
        EXPECT_EQ(xof_hex(hasher, length), expected[0].substr(0, 2 * length)) << length;
    }
}

// Pieces of every awkward size around block, chunk and chunk-group boundaries.
TEST(Blake3, UpdatesSplitAnywhereGiveTheOneShotHash) {
    // The 0 puts an empty update between others, which must not disturb the state.
    constexpr std::size_t piece_sizes[] = {1,    63,   64,   65, 0,    1023,  1024, 1025,
                                           4095, 4096, 4097, 7,  5121, 16383, 16385};
    for (const std::size_t length : {std::size_t(5121), std::size_t(31744), std::size_t(102400)}) {
        const auto input = vector_input(length);
        const auto whole = hash_of(input);
        for (std::size_t first = 0; first < std::size(piece_sizes); ++first) {
            Blake3 hasher;
            std::string_view rest(input);
            // The sizes are taken in turn from `first` on and wrap round: first = 13 gives 16383,
            // 16385, 1, 63 and so on. Each size thus gets to be the first piece, cut to the input
            // where that is shorter.
            for (std::size_t k = first; !rest.empty(); ++k) {
                const std::size_t take =
                    std::min(rest.size(), piece_sizes[k % std::size(piece_sizes)]);
                hasher.update(rest.substr(0, take));
                rest.remove_prefix(take);
            }
            EXPECT_EQ(hasher.finalize(), whole) << "length " << length << ", first piece " << first;
        }
    }
}

TEST(Blake3, ByteByByteGivesTheOneShotHash) {
    // Nine chunks and one byte, so every block and chunk fills up one byte at a time.
    const auto input = vector_input(9217);
    Blake3 hasher;
    for (const char& c : input) hasher.update(std::string_view(&c, 1));
    EXPECT_EQ(hasher.finalize(), hash_of(input));
}

TEST(Blake3, FinalizeLeavesTheHasherOpen) {
    const auto input = vector_input(8193);
    Blake3 hasher;
    // Four whole chunks are a complete subtree, which finalize treats as the root. The hasher must
    // not keep that, as the next 4097 bytes make the same chunks an inner part of a larger tree.
    hasher.update(input.substr(0, 4096));
    EXPECT_EQ(hasher.finalize(), hash_of(input.substr(0, 4096)));
    hasher.update(input.substr(4096));
    EXPECT_EQ(hasher.finalize(), hash_of(input));
}

}  // namespace
}  // namespace base
