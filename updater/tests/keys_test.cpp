/*
 * Checks that the text list of update keys is parsed strictly and that feed signatures made by the
 * openssl tool verify. The suite makes one scratch folder and two key pairs and shares them
 * between its tests. Public keys go through base64 into the parser, while the signature test signs
 * a manifest and hands the raw bytes to the verifier with the right key, the wrong key and altered
 * input. The last test publishes the test identity before it asks for the user agent.
 */
#include <gtest/gtest.h>

#include "tools.hpp"
#include "updater/update_keys.hpp"
#include "updater/update_source.hpp"

namespace updater {
namespace {

using testing::OpensslKey;

class UpdateKeys : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder comes first because both keys write their files into it.
        folder_ = new base::test::ScratchDir;
        first_ = new OpensslKey(folder_->path(), "first");
        second_ = new OpensslKey(folder_->path(), "second");
    }
    static void TearDownTestSuite() {
        delete first_;
        delete second_;
        delete folder_;
    }
    static inline base::test::ScratchDir* folder_ = nullptr;
    static inline OpensslKey* first_ = nullptr;
    static inline OpensslKey* second_ = nullptr;
};

// The identity point (small order) and a 32-byte text that decodes to no point.
const std::string kSmallOrder = testing::base64(std::string("\x01", 1) + std::string(31, '\0'));
const std::string kNoPoint = testing::base64(std::string(31, '\xff') + "\x7f");

TEST_F(UpdateKeys, ListRows) {
    const std::string a = first_->public_base64();
    const std::string b = second_->public_base64();
    // A 32-byte key is 44 base64 characters, so the first 40 give just 30 bytes. In the padding
    // row "B" is 000001: its upper four bits end the last byte and its low two bits, 01, should be
    // zero.
    const struct {
        std::string text;
        std::vector<std::string> ids;  // empty: the list is refused
    } rows[] = {
        {"main:" + a, {"main"}},
        {"  main : " + a + "  \r\n# a comment\n\n  backup:" + b + "\n", {"main", "backup"}},
        {"main:" + a + "\nmain:" + b, {"main", "main"}},
        {"# only a comment\n\n   \n", {}},
        {"", {}},
        {"main " + a, {}},                       // no ":"
        {"main:" + a + "\nbroken", {}},          // one bad line fails the whole list
        {"main:" + a.substr(0, 40), {}},         // not 32 bytes
        {"main:" + a.substr(0, 42) + "B=", {}},  // non-zero padding bits
        {"main:" + kSmallOrder, {}},
        {"main:" + kNoPoint, {}},
        {"main:" + a + "\n\xff\xfe", {}},  // not UTF-8
        {"with:colons:" + a, {}},          // the key half is "colons:..."
    };
    for (const auto& row : rows) {
        const auto keys = parse_update_keys(row.text);
        if (row.ids.empty()) {
            EXPECT_FALSE(keys) << row.text;
            continue;
        }
        // ASSERT leaves the test here, so a refused list is never dereferenced below.
        ASSERT_TRUE(keys) << row.text << ": " << keys.error();
        std::vector<std::string> ids;
        for (const auto& key : *keys) ids.push_back(key.id);
        EXPECT_EQ(ids, row.ids) << row.text;
    }
    const auto both = parse_update_keys("main:" + a + "\nmain:" + b);
    // With a duplicate id the first line of the list wins, and ids are matched with their case.
    EXPECT_EQ(find_update_key(*both, "main")->public_key, first_->public_key("main").public_key);
    EXPECT_EQ(find_update_key(*both, "Main"), nullptr);
}

TEST_F(UpdateKeys, SignaturesFromOpensslVerifyAndTamperedOnesDoNot) {
    const std::string manifest = R"({"format":1})";
    const std::string signature = first_->sign_manifest(manifest);
    const auto bytes = [](std::string_view s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()),
                                             s.size());
    };
    const UpdateKey key = first_->public_key("main");
    // The signature covers the signing context plus the manifest, yet just the manifest is passed:
    // the verifier has to put the same context in front.
    EXPECT_TRUE(verify_feed_signature(key, bytes(signature), bytes(manifest)));
    EXPECT_FALSE(
        verify_feed_signature(second_->public_key("main"), bytes(signature), bytes(manifest)));
    EXPECT_FALSE(verify_feed_signature(key, bytes(signature), bytes(R"({"format":2})")));
    // An Ed25519 signature has 64 bytes, so this one is a byte short.
    EXPECT_FALSE(verify_feed_signature(key, bytes(signature.substr(0, 63)), bytes(manifest)));
    EXPECT_EQ(signing_context().size(), 30u);
}

TEST_F(UpdateKeys, ASourceNeedsAnAddressAndAReadableList) {
    const std::string list = "main:" + first_->public_base64();
    EXPECT_TRUE(make_update_source("https://example.com/feed", list));
    EXPECT_FALSE(make_update_source("", list));
    EXPECT_FALSE(make_update_source("https://example.com/feed", "# none"));
    testing::publish_test_identity();
    // This build has no feed configured.
    EXPECT_EQ(built_in_feed_address(), "");
    EXPECT_FALSE(make_update_source());
    // A new version number has to be changed here and in the running_version check of
    // rules_test.cpp.
    EXPECT_EQ(update_user_agent(), "corvale-vantor/1.2.1 (linux)");
}

}  // namespace
}  // namespace updater
