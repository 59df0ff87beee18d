/*
 * Checks KeyedHasher against Python's own hash of the same bytes under an all-zero key, and that
 * KeyedHash objects differ in their keys.
 */
#include "text/keyed_hash.hpp"

#include <gtest/gtest.h>

#include <random>

#include "font_tools.hpp"

namespace text {
namespace {

// Python hashes bytes with SipHash-1-3; with PYTHONHASHSEED=0 its key is all zeros.
TEST(KeyedHash, IsSipHash13AsPythonComputesIt) {
    // The fixed seed repeats the same messages in each run. Lengths start at 1 because Python
    // hashes empty bytes to 0 without using SipHash.
    std::mt19937 random(9);
    std::vector<std::string> messages;
    std::string arguments;
    for (std::size_t length = 1; length < 40; ++length) {
        std::string message, hex;
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(random());
            message.push_back(static_cast<char>(byte));
            hex += "0123456789abcdef"[byte >> 4];
            hex += "0123456789abcdef"[byte & 15];
        }
        messages.push_back(message);
        arguments += " " + hex;
    }
    // Python's hash is signed; the remainder turns it into the unsigned 64-bit value, so -2
    // becomes 2^64 - 2.
    const std::string output = test::output_of(
        "PYTHONHASHSEED=0 " + std::string(LUMORA_PYTHON) +
        " -c 'import sys\nfor a in sys.argv[1:]: print(hash(bytes.fromhex(a)) % 2**64)'" +
        arguments);
    std::size_t at = 0;
    for (const std::string& message : messages) {
        const std::size_t end = output.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        KeyedHasher hasher(HashKey{0, 0});
        hasher.write(message);
        EXPECT_EQ(hasher.finish(), std::stoull(output.substr(at, end - at))) << message.size();
        at = end + 1;
    }
}

TEST(KeyedHash, EachMapDrawsItsOwnKey) {
    const KeyedHash<std::string> a, b;
    EXPECT_NE(a("Helvetica"), b("Helvetica"));
    // Within one object, equal text hashes alike whether it comes as a literal or a string.
    EXPECT_EQ(a("Helvetica"), a(std::string("Helvetica")));
}

}  // namespace
}  // namespace text
