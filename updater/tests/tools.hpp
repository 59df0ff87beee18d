#pragma once
// Test helpers: running tools without a shell, a scratch folder, a signing key made by
// openssl, and the feed server script.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "updater/update_keys.hpp"

namespace updater::testing {

struct ToolResult {
    int status = -1;  // exit status, -1 when the tool did not exit normally
    std::string out;  // standard output
};

// Runs `args` (args[0] looked up on PATH) and waits for it.
ToolResult run_tool(const std::vector<std::string>& args);


// An Ed25519 key pair made by `openssl genpkey`; signatures by `openssl pkeyutl -rawin`.
class OpensslKey {
  public:
    OpensslKey(const std::filesystem::path& folder, std::string name);
    UpdateKey public_key(std::string id) const;
    std::string public_base64() const;
    // The signature of the signing context followed by `manifest`.
    std::string sign_manifest(std::string_view manifest) const;

  private:
    std::filesystem::path folder_;
    std::filesystem::path private_pem_;
    std::array<std::uint8_t, 32> public_{};
};

std::string base64(std::string_view bytes);

// The feed server script on 127.0.0.1 at a free port, serving `folder`; HTTPS when a
// certificate and key are given.
class FeedServer {
  public:
    FeedServer(const std::filesystem::path& folder, const std::filesystem::path& cert = {},
               const std::filesystem::path& key = {});
    ~FeedServer();
    std::string base() const;  // "https://127.0.0.1:port" or "http://127.0.0.1:port"

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace updater::testing

namespace updater::testing {

// Publishes an identity with the product token "corvale-vantor" and no feed address.
void publish_test_identity();

}  // namespace updater::testing
