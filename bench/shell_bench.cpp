// The shell's log and the update feed check beside the plain tools:
//   AppLogger records a second against write(2) of the same lines;
//   one feed check (fetch, Base64, Ed25519, manifest rules) against `curl -s` of the same feed
//   followed by `openssl pkeyutl -verify` of its signature.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/app_identity.hpp"
#include "scratch_folder.hpp"
#include "shell/app_logger.hpp"
#include "shell/lumora_identity.hpp"
#include "updater/update_keys.hpp"
#include "updater/update_source.hpp"

namespace {

// Runs a program found through PATH, without a shell, and waits for it. Returns its exit status,
// 127 if it could not be started, or -1 if the pipe failed or a signal ended it. Standard output
// is appended to out if given and otherwise dropped; standard error is left as it is.
int run(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], 1);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        // The pointers borrow the strings in args, which stay alive until exec replaces the
        // process. execvp needs the closing null.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit leaves the child without running the parent's exit handlers or flushing its copied
        // stdio buffers.
        _exit(127);
    }
    // While the parent still holds the write end, read would not report the end of the output and
    // the loop below would hang.
    close(pipe_fds[1]);
    char buffer[4096];
    // The pipe is drained even when out is null, and before waitpid, because a child facing a full
    // pipe would block and not exit.
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        if (out) out->append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Turns each three bytes into four characters and pads the rest: "Man" gives "TWFu", "Ma" gives
// "TWE=" and "M" gives "TQ==". Empty input gives an empty string.
std::string base64(std::string_view bytes) {
    std::string out;
    static constexpr char abc[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to an unsigned byte keeps values from 0x80 up from being sign-extended over the
        // other bytes.
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                           static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<std::uint8_t>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    if (bytes.size() - i == 1) {
        // For "M", 0x4D, the top six bits are 19, T, and the two left over, moved up by four, are
        // 16, Q.
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (bytes.size() - i == 2) {
        const unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                           static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

const std::string kLine = "update check failed: the server answered 503 while the network was busy";

void BM_AppLoggerRecords(benchmark::State& state) {
    bench::ScratchFolder scratch;
    const std::string logs = scratch / "logs";
    std::filesystem::create_directories(logs);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    base::UniqueFd file(
        ::open((logs + "/app.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    // The sink takes over the log file, while null_fd stays with this function, which closes it at
    // the end.
    auto sink = std::make_shared<shell::AppLogger>(spdlog::level::info, null_fd, std::move(file),
                                                   std::nullopt);
    spdlog::logger logger("shell::update", sink);
    logger.set_level(spdlog::level::info);
    // A warning is above the info level set on both the sink and the logger, so the level does not
    // filter it out.
    for (auto _ : state) logger.warn("{}", kLine);
    state.SetItemsProcessed(state.iterations());
    ::close(null_fd);
}
BENCHMARK(BM_AppLoggerRecords);

void BM_WriteOfTheSameLines(benchmark::State& state) {
    bench::ScratchFolder scratch;
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int fd =
        ::open((scratch / "app.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    // The two lines stand for the logger's two outputs, one without the time and one with it. They
    // are built before the loop, so this side pays for the two system calls but not for formatting
    // or reading the clock.
    const std::string body = "[WARN shell::update] " + kLine + "\n";
    const std::string stamped = "2026-12-27 07:00:00 " + body;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::write(null_fd, body.data(), body.size()));
        benchmark::DoNotOptimize(::write(fd, stamped.data(), stamped.size()));
    }
    state.SetItemsProcessed(state.iterations());
    ::close(fd);
    ::close(null_fd);
}
BENCHMARK(BM_WriteOfTheSameLines);

// A feed signed by a key made here, served by python3's http.server on the loopback address.
struct FeedFixture {
    // Members are destroyed after the destructor's body, so the folder goes after the server that
    // reads from it has stopped.
    bench::ScratchFolder scratch;
    std::string address;
    std::string public_pem;
    std::string manifest_path, signature_path;
    std::vector<updater::UpdateKey> keys;
    pid_t server = -1;

    FeedFixture() {
        base::publish_app_identity(shell::lumora_identity());
        const std::string key = scratch / "key.pem";
        public_pem = scratch / "public.pem";
        run({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key});
        run({"openssl", "pkey", "-in", key, "-pubout", "-out", public_pem});
        run({"openssl", "pkey", "-in", key, "-pubout", "-outform", "DER", "-out",
             scratch / "public.der"});
        const std::string der = read_all(scratch / "public.der");
        // In the DER form of an Ed25519 public key the last 32 bytes are the raw key. The name
        // "main" must match the key field of the envelope below.
        keys = *updater::parse_update_keys("main:" + base64(der.substr(der.size() - 32)));
        const std::string manifest =
            R"({"format":1,"product":"corvale-vantor","version":"1.3.0","notes":"Faster export.","files":{"linux":)"
            R"({"url":"https://example.com/l","size":1000,"sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}}})";
        const auto context = updater::signing_context();
        manifest_path = scratch / "signed.bin";
        signature_path = scratch / "signature.bin";
        // The signature covers the context bytes followed by the manifest, while the envelope
        // carries the manifest alone. This file is kept for the openssl benchmark, which verifies
        // the same bytes.
        write_all(manifest_path, std::string(context.begin(), context.end()) + manifest);
        run({"openssl", "pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", manifest_path, "-out",
             signature_path});
        // As Base64 the manifest needs no JSON escaping inside the envelope, and its exact bytes
        // survive for the signature check.
        const std::string envelope = R"({"manifest":")" + base64(manifest) +
                                     R"(","key":"main","signature":")" +
                                     base64(read_all(signature_path)) + "\"}";
        std::filesystem::create_directories(scratch / "www");
        write_all(scratch / "www/feed.json", envelope);

        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return;
        server = fork();
        if (server == 0) {
            dup2(pipe_fds[1], 1);
            close(pipe_fds[0]);
            const std::string root = scratch / "www";
            // Port 0 lets the system pick a free port, which the script prints. The flush matters
            // because Python buffers output to a pipe. The socket is already listening by then, so
            // a client that connects as soon as it knows the port is not refused.
            const std::string script =
                "import http.server, functools, sys\n"
                "h = functools.partial(http.server.SimpleHTTPRequestHandler, "
                "directory=sys.argv[1])\n"
                "h.func.log_message = lambda *a: None\n"
                "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), h)\n"
                "print(s.server_address[1], flush=True)\n"
                "s.serve_forever()\n";
            execlp("python3", "python3", "-c", script.c_str(), root.c_str(), nullptr);
            _exit(127);
        }
        // With the parent's write end closed, the reading below ends if python3 cannot start,
        // where it would otherwise wait forever.
        close(pipe_fds[1]);
        std::string port;
        char c;
        while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') port += c;
        close(pipe_fds[0]);
        address = "http://127.0.0.1:" + port + "/feed.json";
    }
    ~FeedFixture() {
        // server stays at -1 if the pipe failed, and kill with -1 would signal every process it
        // may reach, so the test must come first.
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
};

// The fixture is built on the first call and shared by both feed benchmarks. Each calls this
// before its loop, so making keys and starting the server are not timed.
FeedFixture& feed() {
    static FeedFixture fixture;
    return fixture;
}

void BM_FeedCheck(benchmark::State& state) {
    FeedFixture& f = feed();
    const updater::UpdateSource source{f.address, f.keys, true};
    for (auto _ : state) {
        auto result = updater::fetch_update_manifest(source);
        // Two layers are tested: the fetch may fail, or succeed and hold no manifest. Either one
        // marks the benchmark as failed.
        if (!result || !*result) state.SkipWithError("the feed check failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FeedCheck)->Unit(benchmark::kMillisecond);

void BM_CurlAndOpensslVerify(benchmark::State& state) {
    FeedFixture& f = feed();
    for (auto _ : state) {
        std::string body;
        // The time includes starting a process for each of the two tools. The fetched body is
        // tested just for being non-empty; openssl works on the files the fixture wrote.
        if (run({"curl", "-s", f.address}, &body) != 0 || body.empty())
            state.SkipWithError("curl failed");
        if (run({"openssl", "pkeyutl", "-verify", "-pubin", "-inkey", f.public_pem, "-rawin", "-in",
                 f.manifest_path, "-sigfile", f.signature_path}) != 0)
            state.SkipWithError("openssl failed");
    }
}
BENCHMARK(BM_CurlAndOpensslVerify)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
