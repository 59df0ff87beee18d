// The update feed: updater::check_feed on the response body, as the program's update check
// reads it, and on an envelope that a key of the rules signed around the input, so that the
// manifest's rules are reached too; updater::decode_base64, whose strictness means that what
// it accepts is exactly libsodium's encoding of what it decoded.

#include <sodium.h>

#include <array>
#include <string>

#include "support/fuzz_check.hpp"
#include "updater/base64.hpp"
#include "updater/feed.hpp"
#include "updater/update_source.hpp"
#include "updater/version.hpp"

namespace {

struct SigningKey {
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
    updater::UpdateKey key;

    SigningKey() {
        if (sodium_init() < 0) std::abort();
        std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
        seed.fill(7);
        key.id = "fuzz";
        crypto_sign_seed_keypair(key.public_key.data(), secret.data(), seed.data());
    }
};

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SigningKey signing;
    const std::string_view text = fuzz::as_text(data, size);
    // The program's product token, which its identity gives once the shell has published it.
    const updater::FeedRules rules{std::span(&signing.key, 1), "corvale-vantor", false,
                                   updater::running_version(), updater::kPlatformName};
    (void)updater::check_feed(text, rules);

    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, data, size, signing.secret.data());
    const std::string envelope = R"({"manifest":")" + base64(data, size) + R"(","key":"fuzz",)" +
                                 R"("signature":")" + base64(signature.data(), signature.size()) +
                                 R"("})";
    (void)updater::check_feed(envelope, rules);

    if (const auto decoded = updater::decode_base64(text))
        fuzz::check(base64(decoded->data(), decoded->size()) == text,
                    "Base64 accepted is the canonical encoding of what it decodes to");
    return 0;
}
