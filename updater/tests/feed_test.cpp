// Feeds signed at run time with openssl, served over HTTPS by the feed server script.

#include <gtest/gtest.h>

#include <functional>

#include "tools.hpp"
#include "updater/update_source.hpp"

namespace updater {
namespace {

namespace fs = std::filesystem;
using testing::OpensslKey;

// 64 lower-case hex digits, the form that check_feed accepts for a digest.
constexpr const char* kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The size is pasted in as raw JSON without quotes, so a row can pass any number as text, even one
// out of range.
std::string asset(const std::string& url, const std::string& size = "1000",
                  const std::string& sha = kSha) {
    return R"({"url":")" + url + R"(","size":)" + size + R"(,"sha256":")" + sha + R"("})";
}

// The defaults describe a valid update that is newer than the running 1.2.1; a row changes one
// part, so its outcome comes from that part. The members are fragments of JSON text, not values:
// `notes` carries its own leading comma, so an empty string removes the field altogether.
struct ManifestParts {
    std::string version = "1.3.0";
    std::string files = R"({"linux":)" + asset("https://example.com/lumora-1.3.0.tar") + "}";
    std::string notes = R"(,"notes":"Faster export.")";
    std::string product = "corvale-vantor";
    std::string format = "1";
};

std::string manifest(const ManifestParts& p) {
    return R"({"format":)" + p.format + R"(,"product":")" + p.product + R"(","version":")" +
           p.version + "\"" + p.notes + R"(,"files":)" + p.files + "}";
}

// Nothing is escaped or checked, which lets a row place malformed Base64 or an unknown key id in
// the envelope.
std::string envelope(const std::string& manifest_b64, const std::string& key,
                     const std::string& signature_b64) {
    return R"({"manifest":")" + manifest_b64 + R"(","key":")" + key + R"(","signature":")" +
           signature_b64 + "\"}";
}

// Little-endian addition of the group order L to S, the second half of a signature.
std::string add_order_to_s(std::string signature) {
    static constexpr std::uint8_t L[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58,
                                           0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                                           0,    0,    0,    0,    0,    0,    0,    0,
                                           0,    0,    0,    0,    0,    0,    0,    0x10};
    // A valid S is below L, and L lies just above 2^252, so the sum stays below 2^254. It fits in
    // the 32 bytes and the last carry is zero.
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i) {
        // The cast matters where char is signed: a byte above 0x7F would otherwise turn into a
        // huge unsigned value. For example, a lowest byte of 0x20 plus 0xed is 0x10d, which stores
        // 0x0d and carries 1.
        const unsigned sum = static_cast<std::uint8_t>(signature[32 + i]) + L[i] + carry;
        signature[32 + i] = static_cast<char>(sum & 0xff);
        carry = sum >> 8;
    }
    return signature;
}

// Flattens the three outcomes (error, no update, update) into one line, so that a table row can
// state its expectation as a string. Missing notes show as "(none)".
std::string describe(const std::expected<std::optional<AvailableUpdate>, UpdateError>& result) {
    if (!result) return "error: " + result.error().text();
    if (!*result) return "no update";
    const AvailableUpdate& u = **result;
    return "update " + u.version.text() + " notes=" + u.notes.value_or("(none)") + " url=" + u.url +
           " size=" + std::to_string(u.size) + " sha256=" + u.sha256;
}

// The keys, certificate and servers are made once for the whole suite and shared by its tests, as
// static pointers that SetUpTestSuite fills and TearDownTestSuite deletes.
class Feed : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        testing::publish_test_identity();
        scratch_ = new base::test::ScratchDir;
        const fs::path root = scratch_->path();
        fs::create_directories(root / "feeds");
        main_ = new OpensslKey(root, "main");
        stranger_ = new OpensslKey(root, "stranger");
        const auto cert = root / "cert.pem";
        const auto key = root / "cert-key.pem";
        // The certificate is self-signed and names the IP address as a subject alternative name,
        // because the agent verifies the host and the server is reached as 127.0.0.1.
        const auto made = testing::run_tool(
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_EQ(made.status, 0);
        https_ = new testing::FeedServer(root / "feeds", cert, key);
        // Both servers use the same directory, so a body written by publish can be requested over
        // HTTPS or plain HTTP.
        http_ = new testing::FeedServer(root / "feeds");
        // The self-signed certificate is its own authority; without it as CA file each HTTPS
        // request in the suite would fail verification.
        options_.ca_file = cert.string();
        options_.stall_limit = std::chrono::seconds(5);
    }
    static void TearDownTestSuite() {
        // The servers go before the scratch directory that they were given to serve from.
        delete https_;
        delete http_;
        delete main_;
        delete stranger_;
        delete scratch_;
    }

    // The name is the file name, so a second call with the same name replaces the earlier body.
    // The returned address is the HTTPS one.
    static std::string publish(const std::string& name, const std::string& body) {
        base::test::write_file(scratch_->path() / "feeds" / name, body);
        return https_->base() + "/feed/" + name;
    }
    // An envelope of `text` signed by `signer`, under the key id "main".
    static std::string signed_feed(const std::string& text, const OpensslKey& signer) {
        // The key id stays "main" whoever signs. A feed signed by the stranger therefore passes
        // the key lookup and fails at the signature, not as an unknown key.
        return envelope(testing::base64(text), "main", testing::base64(signer.sign_manifest(text)));
    }
    static std::expected<std::optional<AvailableUpdate>, UpdateError> fetch(
        const std::string& address) {
        // The source holds one key, under the id "main", and does not allow local plain HTTP.
        const UpdateSource source{address, {main_->public_key("main")}, false};
        return fetch_update_manifest(source, options_);
    }

    static inline base::test::ScratchDir* scratch_ = nullptr;
    static inline OpensslKey* main_ = nullptr;
    static inline OpensslKey* stranger_ = nullptr;
    static inline testing::FeedServer* https_ = nullptr;
    static inline testing::FeedServer* http_ = nullptr;
    // Shared by the suite; a test that needs another stall limit changes a copy.
    static inline HttpAgentOptions options_;
};

// Runs the whole path from request to outcome, one row per rule. Rows that test the manifest's
// content sign it properly, since check_feed would otherwise stop at the signature and never reach
// the rule in question.
TEST_F(Feed, Table) {
    const std::string newer = manifest({});
    const std::string good = signed_feed(newer, *main_);
    const std::string good_signature = main_->sign_manifest(newer);
    const std::string update =
        "update 1.3.0 notes=Faster export. url=https://example.com/lumora-1.3.0.tar "
        "size=1000 sha256=" +
        std::string(kSha);
    // Builds a manifest from the defaults after one change, made by the given function.
    const auto with = [](auto change) {
        ManifestParts parts;
        change(parts);
        return manifest(parts);
    };
    // JSON allows white space after the document, so the padding brings the valid feed to exactly
    // 65,536 bytes without changing its meaning. One more space then tests the limit from the
    // other side.
    const std::string padded_to = std::string(65'536 - good.size(), ' ');

    const struct {
        const char* name;
        // A function instead of a string, so that a body is published when its row runs and not
        // while the table is built.
        std::function<std::string()> address;
        std::string outcome;
    } rows[] = {
        {"newer for linux", [&] { return publish("newer", good); }, update},
        {"equal version",
         [&] {
             // The same version as the running one, 1.2.1: the comparison has to be strict.
             return publish("equal",
                            signed_feed(with([](auto& p) { p.version = "1.2.1"; }), *main_));
         },
         "no update"},
        {"older version",
         [&] {
             return publish("older",
                            signed_feed(with([](auto& p) { p.version = "1.2.0"; }), *main_));
         },
         "no update"},
        {"other platform only",
         [&] {
             // The update is newer and valid, but has no entry for linux, the platform under test.
             return publish("other", signed_feed(with([](auto& p) {
                                                     p.files = R"({"macos":)" +
                                                               asset("https://example.com/m") + "}";
                                                 }),
                                                 *main_));
         },
         "no update"},
        {"no files",
         [&] {
             // An empty object is well-formed; it means that nothing is offered.
             return publish("empty", signed_feed(with([](auto& p) { p.files = "{}"; }), *main_));
         },
         "no update"},
        {"http asset beside a valid linux one",
         [&] {
             // The linux entry is valid and sorts before windows, so this row shows that checking
             // goes on past the entry for the running platform.
             return publish("http-asset", signed_feed(with([](auto& p) {
                                                          p.files = R"({"linux":)" +
                                                                    asset("https://example.com/l") +
                                                                    R"(,"windows":)" +
                                                                    asset("http://example.com/w") +
                                                                    "}";
                                                      }),
                                                      *main_));
         },
         "error: an update file is not offered over HTTPS"},
        {"unknown key, refused before any Base64",
         [&] { return publish("unknown-key", envelope("not base64!", "other", "not base64!")); },
         "error: the update information is signed with a key this app does not know"},
        {"signed by a key the list does not hold under its id",
         [&] { return publish("stranger", signed_feed(newer, *stranger_)); },
         "error: the update information's signature does not match"},
        {"manifest changed after signing",
         [&] {
             // The signature is genuine but belongs to the 1.3.0 manifest; raising the version to
             // 9.0.0 changes the signed bytes.
             return publish("tampered",
                            envelope(testing::base64(with([](auto& p) { p.version = "9.0.0"; })),
                                     "main", testing::base64(good_signature)));
         },
         "error: the update information's signature does not match"},
        {"S + L",
         [&] {
             // Adding the group order leaves the signature equation satisfied, so the refusal
             // depends on the check that S is canonical.
             return publish("s-plus-l", envelope(testing::base64(newer), "main",
                                                 testing::base64(add_order_to_s(good_signature))));
         },
         "error: the update information's signature does not match"},
        {"small-order R",
         [&] {
             std::string signature = good_signature;
             // Replaces the 32 bytes of R with the encoding of the neutral element and leaves S
             // alone; the signature keeps its 64 bytes and gets past the length check.
             signature.replace(0, 32, std::string("\x01", 1) + std::string(31, '\0'));
             return publish("small-r",
                            envelope(testing::base64(newer), "main", testing::base64(signature)));
         },
         "error: the update information's signature does not match"},
        {"signature of 63 bytes",
         [&] {
             // 63 bytes encode to 84 characters without padding. The Base64 is valid, and it is
             // the length test in check_feed that refuses it.
             return publish("short-sig", envelope(testing::base64(newer), "main",
                                                  testing::base64(good_signature.substr(0, 63))));
         },
         "error: the update information's signature does not match"},
        {"padding bits in the signature",
         [&] {
             std::string b64 =
                 testing::base64(good_signature);  // 64 bytes: "...X==", 4 padding bits
             b64[b64.size() - 3] = b64[b64.size() - 3] == 'A' ? 'B' : 'A';
             return publish("sig-padding", envelope(testing::base64(newer), "main", b64));
         },
         "error: the update information's signature does not match"},
        {"manifest not Base64",
         [&] {
             // "e30" has three characters, not a multiple of four. The signature decodes, and the
             // manifest's Base64 is judged before the signature is verified, hence the different
             // error.
             return publish("manifest-b64",
                            envelope("e30", "main", testing::base64(good_signature)));
         },
         "error: the update information is not readable: manifest is not base64"},
        {"signature twice",
         [&] {
             // Written by hand because envelope() emits each field once. Both signatures are the
             // same and valid, so the repetition alone causes the refusal.
             const std::string body = R"({"manifest":")" + testing::base64(newer) +
                                      R"(","key":"main","signature":")" +
                                      testing::base64(good_signature) + R"(","signature":")" +
                                      testing::base64(good_signature) + "\"}";
             return publish("sig-twice", body);
         },
         "error: the update information is not readable: duplicate field `signature`"},
        {"key missing",
         [&] { return publish("no-key", R"({"manifest":"e30=","signature":"e30="})"); },
         "error: the update information is not readable: missing field `key`"},
        {"a key that is a number",
         [&] { return publish("key-number", R"({"manifest":"e30=","key":5,"signature":"e30="})"); },
         "error: the update information is not readable: invalid type: an integer, expected a "
         "string for `key`"},
        {"a document that is a list", [&] { return publish("list", "[]"); },
         "error: the update information is not readable: invalid type: an array, expected an "
         "object for `the document`"},
        {"notes that are a number",
         [&] {
             // The manifest is signed as it stands, so the signature passes and the type error
             // comes from decode_manifest.
             return publish("number-notes",
                            signed_feed(with([](auto& p) { p.notes = R"(,"notes":1.5)"; }), *main_));
         },
         "error: the update information is not readable: invalid type: a floating-point number, "
         "expected a string or null for `notes`"},
        {"a size written as text",
         [&] {
             const auto text_size = [](auto& p) {
                 // The size is in quotes here. Text that looks like a number must not be
                 // converted.
                 p.files = R"({"linux":{"url":"https://example.com/a.tar","size":"1000","sha256":")" +
                           std::string(kSha) + R"("}})";
             };
             return publish("text-size", signed_feed(with(text_size), *main_));
         },
         "error: the update information is not readable: invalid type: a string, expected an "
         "unsigned 64-bit integer for `size`"},
        {"not JSON", [&] { return publish("not-json", "<html>"); },
         "error: the update information is not readable: expected value at line 1 column 1"},
        {"an extra envelope key",
         [&] { return publish("extra", good.substr(0, good.size() - 1) + R"(,"x":[1]})"); },
         update},
        {"notes absent",
         [&] {
             // Removes the field together with its comma; the update is still offered, without
             // notes.
             return publish("no-notes", signed_feed(with([](auto& p) { p.notes = ""; }), *main_));
         },
         "update 1.3.0 notes=(none) url=https://example.com/lumora-1.3.0.tar size=1000 sha256=" +
             std::string(kSha)},
        {"notes null",
         [&] {
             // An explicit null has to give the same outcome as the absent field in the row above.
             return publish(
                 "null-notes",
                 signed_feed(with([](auto& p) { p.notes = R"(,"notes":null)"; }), *main_));
         },
         "update 1.3.0 notes=(none) url=https://example.com/lumora-1.3.0.tar size=1000 sha256=" +
             std::string(kSha)},
        {"format 2",
         [&] {
             // 2 is a valid 32-bit number, so decoding succeeds and the comparison with format 1
             // refuses it.
             return publish("format", signed_feed(with([](auto& p) { p.format = "2"; }), *main_));
         },
         "error: the update information is not readable: format 2"},
        {"another product",
         [&] {
             // The signature is valid for this key, so the product check alone keeps another
             // product's feed from being accepted.
             return publish(
                 "product",
                 signed_feed(with([](auto& p) { p.product = "corvale-other"; }), *main_));
         },
         "error: the update information is for another product"},
        {"bad version",
         [&] {
             // Two parts instead of three: parse_version misses the dot after the 3 and the raw
             // text is put into the error.
             return publish("version",
                            signed_feed(with([](auto& p) { p.version = "1.3"; }), *main_));
         },
         "error: the update information is not readable: version 1.3"},
        {"upper-case digest",
         [&] {
             return publish("sha", signed_feed(with([](auto& p) {
                                                   // The length of 64 is right and A is a hex digit;
                                                   // only the letter case is wrong.
                                                   p.files = R"({"linux":)" +
                                                             asset("https://example.com/l", "10",
                                                                   std::string(64, 'A')) +
                                                             "}";
                                               }),
                                               *main_));
         },
         "error: the update information is not readable: sha256"},
        {"size 0",
         [&] {
             // Just below the smallest accepted size, 1.
             return publish("size0", signed_feed(with([](auto& p) {
                                                     p.files = R"({"linux":)" +
                                                               asset("https://example.com/l", "0") +
                                                               "}";
                                                 }),
                                                 *main_));
         },
         "error: the update information is not readable: size"},
        {"size 2 GiB + 1",
         [&] {
             // One above kLargestAsset. The number fits in 64 bits, so the range check refuses it
             // and not the type check.
             return publish("size-big", signed_feed(with([](auto& p) {
                                                        p.files = R"({"linux":)" +
                                                                  asset("https://example.com/l",
                                                                        "2147483649") +
                                                                  "}";
                                                    }),
                                                    *main_));
         },
         "error: the update information is not readable: size"},
        {"a manifest key twice",
         [&] {
             // The parser stops at the second key, before the missing fields matter. Counting from
             // 1, the second "format" spans columns 13 to 20, so the reported column is that of
             // its closing quote.
             return publish("manifest-twice", signed_feed(R"({"format":1,"format":1})", *main_));
         },
         "error: the update information is not readable: duplicate field `format` at line 1 column "
         "20"},
        {"404", [&] { return https_->base() + "/status/404"; }, "error: the server answered 404"},
        {"redirect to HTTPS",
         [&] { return https_->base() + "/redirect?to=" + publish("target", good); }, update},
        {"redirect to HTTP",
         [&] {
             // The HTTPS address that publish returns is not needed; the file is put in place so
             // that the plain HTTP target exists, and the redirect has to be refused all the same.
             publish("plain", good);
             return https_->base() + "/redirect?to=" + http_->base() + "/feed/plain";
         },
         "error: network: redirect to a refused address: " + http_->base() + "/feed/plain"},
        {"plain HTTP feed", [&] { return http_->base() + "/feed/newer"; },
         "error: an update file is not offered over HTTPS"},
        {"65,536 bytes", [&] { return publish("full", good + padded_to); }, update},
        {"65,537 bytes", [&] { return publish("over", good + padded_to + " "); },
         "error: network: the answer is longer than 65536 bytes"},
    };
    for (const auto& row : rows) {
        const std::string outcome = describe(fetch(row.address()));
        // This row is compared by its beginning, since the message goes on with a position, as in
        // the `format` row, and that position shifts with the length of the encoded manifest.
        if (row.outcome.starts_with(
                "error: the update information is not readable: duplicate field `signature`"))
            EXPECT_TRUE(outcome.starts_with(row.outcome)) << row.name << ": " << outcome;
        else
            EXPECT_EQ(outcome, row.outcome) << row.name;
    }
}

// The server's answer lists the request headers it received, one per line, so the body shows what
// the agent really sent.
TEST_F(Feed, TheAgentSendsItsNameAndHeaders) {
    const HttpAgent agent(update_user_agent(), false, options_);
    const std::string headers[] = {"Accept: application/json", "Cache-Control: no-cache"};
    const auto response = agent.get(https_->base() + "/headers", headers, 4096);
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(response->status, 200);
    // The product token, version and platform as update_user_agent joins them.
    EXPECT_NE(response->body.find("User-Agent: corvale-vantor/1.2.1 (linux)\n"), std::string::npos)
        << response->body;
    EXPECT_NE(response->body.find("Accept: application/json\n"), std::string::npos);
    EXPECT_NE(response->body.find("Cache-Control: no-cache\n"), std::string::npos);
}

TEST_F(Feed, PlainHttpOnlyToTheLocalMachineWhenAllowed) {
    // The second argument is allow_local, which adds http to the protocols that curl may use.
    const HttpAgent local(update_user_agent(), true, options_);
    const auto response = local.get(http_->base() + "/status/204", {}, 16);
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(response->status, 204);
    const HttpAgent strict(update_user_agent(), false, options_);
    // The same request through an agent without allow_local. get does not run the address rule on
    // its first address, so the failure comes from curl's protocol list.
    EXPECT_FALSE(strict.get(http_->base() + "/status/204", {}, 16));
}

TEST_F(Feed, SlowDataOutlivesTheStallLimitAndSilenceDoesNot) {
    // A copy, so that the other tests keep the suite's limit of 5 seconds.
    HttpAgentOptions options = options_;
    options.stall_limit = std::chrono::seconds(3);
    const HttpAgent agent(update_user_agent(), false, options);
    // Five bytes, one a second: longer than the stall limit in all, but never silent for it.
    const auto slow = agent.get(https_->base() + "/drip/5", {}, 16);
    ASSERT_TRUE(slow) << slow.error();
    EXPECT_EQ(slow->body, "xxxxx");

    // The agent above took its own copy of the options, so this shorter limit applies only to the
    // fetch below.
    options.stall_limit = std::chrono::seconds(1);
    const UpdateSource source{https_->base() + "/silent", {main_->public_key("main")}, false};
    // The server sends nothing, and waiting for the first byte counts as silence too. The number
    // in the text is the stall limit set above.
    EXPECT_EQ(describe(fetch_update_manifest(source, options)),
              "error: network: no data arrived for 1 s");
}

}  // namespace
}  // namespace updater
