/*
 * Checks that each byte becomes two lower-case hex digits, in order and with leading zeros kept.
 */
#include "base/hex.hpp"

#include <gtest/gtest.h>

#include <array>

namespace base {
namespace {

TEST(Hex, TwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(to_hex({}), "");
    const std::array<uint8_t, 6> bytes = {0x00, 0x09, 0x0a, 0xa0, 0x7f, 0xff};
    EXPECT_EQ(to_hex(bytes), "00090aa07fff");
}

}  // namespace
}  // namespace base
