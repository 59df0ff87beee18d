/*
 * Gives the updater tests real counterparts: openssl as a child process for keys and signatures,
 * and a feed server script that runs as long as its object lives. Both start by fork and exec with
 * a pipe on standard output; run_tool reads it to the end and then waits, while FeedServer reads
 * one line, the port, and leaves the child running. OpensslKey exchanges data with openssl through
 * files in its folder, and a failed step throws.
 */
#include "tools.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "updater/base64.hpp"

namespace updater::testing {
namespace fs = std::filesystem;

namespace {

// The pointers refer to the strings in `args`, which must outlive the result and stay unchanged.
// exec finds the end of the list by the null pointer.
std::vector<char*> argv_of(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ToolResult run_tool(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        auto argv = argv_of(args);
        execvp(argv[0], argv.data());
        // Reached only when exec fails. _exit skips the exit handlers and buffered output that the
        // child copied from the test process.
        _exit(127);
    }
    // While the parent holds a write end open, the read loop below would never see the end of the
    // output.
    close(out[1]);
    ToolResult result;
    char buffer[4096];
    // Reading comes before waitpid: a tool that fills the pipe blocks until someone reads, and
    // would never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts matter where char is signed: 0xff would widen to -1 and its one bits would
        // cover the other bytes.
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                           static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<std::uint8_t>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One left-over byte fills two characters and two bytes fill three, with zero bits behind
    // them: "hi" gives "aGk=", while a full "hi!" gives "aGkh".
    if (rest == 1) {
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                           static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

OpensslKey::OpensslKey(const fs::path& folder, std::string name)
    : folder_(folder), private_pem_(folder / (name + ".pem")) {
    if (run_tool({"openssl", "genpkey", "-algorithm", "ed25519", "-out", private_pem_.string()})
            .status != 0)
        throw std::runtime_error("openssl genpkey");
    const fs::path der = folder / (name + ".pub.der");
    if (run_tool({"openssl", "pkey", "-in", private_pem_.string(), "-pubout", "-outform", "DER",
                  "-out", der.string()})
            .status != 0)
        throw std::runtime_error("openssl pkey");
    const std::string bytes = base::test::read_file(der);
    if (bytes.size() < 32) throw std::runtime_error("public key");
    // The DER form of an Ed25519 public key ends with the 32 raw key bytes; the size check above
    // keeps this start inside the text.
    std::copy(bytes.end() - 32, bytes.end(), public_.begin());
}

UpdateKey OpensslKey::public_key(std::string id) const {
    return UpdateKey{std::move(id), public_};
}

std::string OpensslKey::public_base64() const {
    return base64(std::string_view(reinterpret_cast<const char*>(public_.data()), public_.size()));
}

std::string OpensslKey::sign_manifest(std::string_view manifest) const {
    const auto context = signing_context();
    std::string message(context.begin(), context.end());
    message += manifest;
    // The file names are fixed, so each call overwrites the last message and signature, also those
    // of another key in the same folder.
    const fs::path in = folder_ / "message.bin";
    const fs::path sig = folder_ / "signature.bin";
    base::test::write_file(in, message);
    if (run_tool({"openssl", "pkeyutl", "-sign", "-inkey", private_pem_.string(), "-rawin", "-in",
                  in.string(), "-out", sig.string()})
            .status != 0)
        throw std::runtime_error("openssl pkeyutl");
    return base::test::read_file(sig);
}

FeedServer::FeedServer(const fs::path& folder, const fs::path& cert, const fs::path& key)
    : tls_(!cert.empty()) {
    std::vector<std::string> args = {LUMORA_PYTHON, LUMORA_FEED_SERVER, folder.string()};
    if (tls_) {
        args.push_back(cert.string());
        args.push_back(key.string());
    }
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        auto argv = argv_of(args);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // Blocks until the script prints its port and a newline. If the child dies first, the read
    // ends, atoi turns the empty line into 0 and the constructor throws.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the feed server did not start: " + line);
}

FeedServer::~FeedServer() {
    // kill with -1, the initial value, would signal every process the user may reach. Waiting
    // afterwards reaps the child, so it is gone when the destructor returns.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string FeedServer::base() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace updater::testing

#include "base/app_identity.hpp"

namespace updater::testing {

void publish_test_identity() {
    // Built on the first call and reused, so repeated calls publish the same object. The user
    // agent expected in keys_test.cpp begins with this product token.
    static const base::AppIdentity identity = [] {
        base::AppIdentity record{};
        record.display_name = "Lumora";
        record.bundle_id = "org.example.updater-tests.vantor";
        record.product_token = "corvale-vantor";
        record.temp_folder_prefix = "corvale-vantor";
        return record;
    }();
    base::publish_app_identity(identity);
}

}  // namespace updater::testing
