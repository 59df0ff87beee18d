/*
 * Runs the server as a child process for as long as one object lives. The constructor makes the
 * key and certificate, forks, and waits until the child prints its port on standard output, so the
 * address is known once the object exists; the destructor stops the child and collects it.
 */
#pragma once
// The model server script over HTTPS on 127.0.0.1, with a certificate made by openssl for the
// test's own certificate authority.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/testing/command_run.hpp"

namespace ml::models::testing {

class ModelServer {
  public:
    // Serves `folder`; the certificate and its key are made in `folder`/../tls.
    explicit ModelServer(const std::filesystem::path& folder) {
        const std::filesystem::path tls = folder.parent_path() / "tls";
        std::filesystem::create_directories(tls);
        cert_ = tls / "cert.pem";
        const std::filesystem::path key = tls / "key.pem";
        // The address is put in subjectAltName because clients check an IP host against that
        // extension, and -nodes leaves the key without a passphrase the server would have to ask
        // for.
        const auto made = base::test::run_command(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" +
            key.string() + "' -out '" + cert_.string() +
            "' -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null");
        if (made.status != 0) throw std::runtime_error("openssl req failed");
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        const std::string args[] = {LUMORA_PYTHON, LUMORA_MODEL_SERVER, folder.string(),
                                    cert_.string(), key.string()};
        pid_ = ::fork();
        // The child must leave through execv or _exit: going on would run the rest of the test a
        // second time in the copied process.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            char* argv[] = {const_cast<char*>(args[0].c_str()), const_cast<char*>(args[1].c_str()),
                            const_cast<char*>(args[2].c_str()), const_cast<char*>(args[3].c_str()),
                            const_cast<char*>(args[4].c_str()), nullptr};
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its write end by now, so if the child dies the read ends instead
        // of waiting for ever; the line is then empty and atoi gives 0.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) throw std::runtime_error("the model server did not start");
    }
    ~ModelServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same process a second time.
    ModelServer(const ModelServer&) = delete;
    ModelServer& operator=(const ModelServer&) = delete;

    // "https://127.0.0.1:PORT/" followed by the mode.
    std::string base(const std::string& mode) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + mode;
    }
    const std::filesystem::path& cert() const { return cert_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path cert_;
};

}  // namespace ml::models::testing
