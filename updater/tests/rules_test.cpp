/*
 * Pins the small rules of the updater as tables of input and expected result: version texts and
 * their order, allowed addresses, hex digests, base64 decoding and error texts. Each table is
 * walked by one loop, and nearly every check prints its row on failure. The tests share no state
 * and need no files or network, so a new case is normally just a new row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "updater/address_rule.hpp"
#include "updater/base64.hpp"
#include "updater/update_error.hpp"
#include "updater/version.hpp"

namespace updater {
namespace {

// A version is exactly three numbers without leading zeros, signs, spaces or suffixes. The limit
// on a number is not the 32-bit range: 1234567890 would fit in it, but has ten digits and is
// refused, while the nine digits of 999999999 pass.
TEST(Version, TextRules) {
    const struct {
        const char* text;
        std::optional<Version> parsed;
    } rows[] = {
        {"1.2.1", Version{1, 2, 1}},
        {"0.0.0", Version{0, 0, 0}},
        {"999999999.0.0", Version{999999999, 0, 0}},
        {"01.2.3", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"v1.2.3", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"+1.2.3", std::nullopt},
        {"1234567890.0.0", std::nullopt},
        {"1..3", std::nullopt},
        {"", std::nullopt},
        {"1.2.3\n", std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(parse_version(row.text), row.parsed) << row.text;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(running_version(), (Version{1, 2, 1}));
}

// Parts compare as numbers from the left: 1.10.0 is newer than 1.9.9 because 10 > 9, though as
// text "1" sorts before "9". Equal versions are not newer.
TEST(Version, Order) {
    const struct {
        const char* a;
        const char* b;
        bool newer;
    } rows[] = {
        {"1.10.0", "1.9.9", true}, {"2.0.0", "1.99.99", true},           {"1.2.1", "1.2.1", false},
        {"1.2.0", "1.2.1", false}, {"4294967.0.0", "999.999.999", true},
    };
    // Both texts are dereferenced unchecked, so a row may hold only versions that parse.
    for (const auto& row : rows)
        EXPECT_EQ(*parse_version(row.a) > *parse_version(row.b), row.newer)
            << row.a << " " << row.b;
}

TEST(AddressRule, Rows) {
    const struct {
        bool allow_local;
        const char* address;
        bool allowed;
    } rows[] = {
        {false, "https://", false},
        {false, "https://x", true},
        {false, "http://127.0.0.1:8080/feed", false},
        {true, "http://127.0.0.1:8080/feed", true},
        {true, "http://127.0.0.1/feed", true},
        {true, "http://localhost:8080/feed", true},
        {true, "http://localhost/feed.json", false},
        {true, "HTTPS://example.com/feed", false},
        {false, "HTTPS://example.com/feed", false},
        {true, "http://127.0.0.1:", true},
        {true, "http://127.0.0.1", false},
        {true, "http://127.0.0.10/feed", false},
        {false, "ftp://example.com", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(is_allowed_url(row.allow_local, row.address), row.allowed)
            << row.allow_local << " " << row.address;
}

TEST(HexDigest, Rows) {
    std::array<std::uint8_t, 32> digest{};
    EXPECT_EQ(hex_digest(digest), std::string(64, '0'));
    // 0x00 and 0x0f show that each byte keeps its leading zero; printed as "0" and "f" they would
    // shift the digits after them and shorten the text.
    digest[0] = 0x00;
    digest[1] = 0x0f;
    digest[2] = 0xa0;
    digest[3] = 0xff;
    EXPECT_TRUE(hex_digest(digest).starts_with("000fa0ff"));
    EXPECT_EQ(hex_digest(digest).size(), 64u);
}

TEST(Base64, StrictRows) {
    // Empty text is valid and gives zero bytes, which differs from nullopt, a refusal. Expected
    // values with zero bytes carry a length, since a plain literal would end at the first zero. In
    // "AB==" the "B" is 000001: two bits belong to the byte and the other four, 0001, should be
    // zero.
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } rows[] = {
        {"", std::string()},
        {"AAA=", std::string("\0\0", 2)},
        {"AA==", std::string("\0", 1)},
        {"aGk=", std::string("hi")},
        {"aGkh", std::string("hi!")},
        {"AAB=", std::nullopt},  // non-zero padding bits
        {"AB==", std::nullopt},  // non-zero padding bits
        {"AA", std::nullopt},    // padding missing
        {"AA=", std::nullopt},
        {"A A=", std::nullopt},  // white space
        {"AAA=\n", std::nullopt},
        {"AA==AA==", std::nullopt},
        {"aGk-", std::nullopt},  // the URL-safe alphabet
        {"aGk_", std::nullopt},
        // Bytes outside ASCII, which libsodium alone decodes (inputs the fuzzer found).
        {"\xc1\xc1\xc1\xc1", std::nullopt},
        {"+/yBo\xa4\xa8\x8f\x8c\x9d\x88\xc2\x9dw==", std::nullopt},
        {"QUJ\xc4", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto decoded = decode_base64(row.text);
        if (!row.bytes) {
            EXPECT_FALSE(decoded) << row.text;
            continue;
        }
        ASSERT_TRUE(decoded) << row.text;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *row.bytes) << row.text;
    }
}

TEST(UpdateError, DisplayTexts) {
    using K = UpdateError::Kind;
    // Kinds with a detail put it at the end of their text, as 404 here; the others have a fixed
    // sentence. The comparison is exact, so rewording a message means changing its row.
    const struct {
        UpdateError error;
        const char* text;
    } rows[] = {
        {UpdateError::unreadable("size"), "the update information is not readable: size"},
        {UpdateError::of(K::UnknownKey),
         "the update information is signed with a key this app does not know"},
        {UpdateError::of(K::BadSignature), "the update information's signature does not match"},
        {UpdateError::of(K::WrongProduct), "the update information is for another product"},
        {UpdateError::of(K::NotHttps), "an update file is not offered over HTTPS"},
        {UpdateError::of(K::SizeMismatch), "the download's size does not match the signed size"},
        {UpdateError::of(K::ChecksumMismatch),
         "the download's checksum does not match the signed checksum"},
        {UpdateError::http_status(404), "the server answered 404"},
        {UpdateError::network("timed out"), "network: timed out"},
        {UpdateError::file("disk full"), "file: disk full"},
        {UpdateError::of(K::Cancelled), "cancelled"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.error.text(), row.text);
}

}  // namespace
}  // namespace updater
