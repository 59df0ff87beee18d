// The `--mcp` bridge as a real process, driven over its standard streams by an MCP client in
// Python, by the official TypeScript SDK and by the MCP inspector's command line, relaying to a
// listener of the same executable over a real socket.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/testing/scratch_dir.hpp"
#include "child_process.hpp"

extern char** environ;

namespace shell::ai {
namespace {

using shell::testing::ChildOptions;
using shell::testing::Outcome;
using shell::testing::run_child;
using ScratchFolder = base::test::ScratchDir;

const std::string kClient = std::string(LUMORA_TEST_DATA) + "/mcp_client.py";

ChildOptions environment_in(const ScratchFolder& scratch) {
    ChildOptions options;
    options.environment["HOME"] = scratch.path().string();
    options.environment["XDG_RUNTIME_DIR"] = scratch.path().string();
    return options;
}

// The listener helper in the background until its standard input is closed.
class ListenerProcess {
  public:
    explicit ListenerProcess(const ScratchFolder& scratch) {
        int in[2], out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string program = LUMORA_AI_BRIDGE_HELPER, mode = "--listen";
        std::string home = "HOME=" + scratch.path().string();
        std::string runtime = "XDG_RUNTIME_DIR=" + scratch.path().string();
        char* argv[] = {program.data(), mode.data(), nullptr};
        char* envp[] = {home.data(), runtime.data(), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        char ready[6] = {};
        std::size_t got = 0;
        while (got < sizeof ready) {
            ssize_t n = ::read(out[0], ready + got, sizeof ready - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(out[0]);
        EXPECT_EQ(std::string(ready, got), "ready\n");
    }
    ~ListenerProcess() {
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
};

void expect_client_passes(const std::string& scenario, const std::string& program,
                          const ChildOptions& options, const std::string& mode = "--mcp") {
    Outcome outcome = run_child({LUMORA_PYTHON, kClient, scenario, program, mode}, options);
    EXPECT_EQ(outcome.exit_code, 0) << scenario << "\n" << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "ok\n") << scenario;
}

// The SDK and inspector come from the set-up; a build folder made without it skips these.
bool node_modules_installed() {
    return std::filesystem::exists(std::string(LUMORA_MCP_NODE_MODULES) +
                                   "/@modelcontextprotocol/sdk/package.json");
}

void expect_sdk_passes(const std::string& scenario, const ScratchFolder& scratch) {
    ChildOptions options = environment_in(scratch);
    options.environment["NODE_PATH"] = LUMORA_MCP_NODE_MODULES;
    Outcome outcome = run_child({LUMORA_NODE, std::string(LUMORA_TEST_DATA) + "/mcp_sdk_client.cjs",
                                 LUMORA_AI_BRIDGE_HELPER, "--mcp", scenario},
                                options);
    EXPECT_EQ(outcome.exit_code, 0) << scenario << "\n" << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "ok\n") << scenario;
}

TEST(McpBridge, TheOfficialSdkSeesEveryKindOfTool) {
    if (!node_modules_installed()) GTEST_SKIP() << "the set-up has not installed .deps/mcp";
    ScratchFolder scratch;
    {
        ListenerProcess listener(scratch);
        expect_sdk_passes("relay", scratch);
    }
    expect_sdk_passes("nobody", scratch);
}

TEST(McpBridge, TheInspectorCallsAToolHeadless) {
    if (!node_modules_installed()) GTEST_SKIP() << "the set-up has not installed .deps/mcp";
    ScratchFolder scratch;
    ListenerProcess listener(scratch);
    ChildOptions options = environment_in(scratch);
    Outcome outcome = run_child(
        {LUMORA_NODE, std::string(LUMORA_MCP_NODE_MODULES) + "/.bin/mcp-inspector", "--cli",
         // The inspector hands the server only a few variables of its own.
         "-e", "XDG_RUNTIME_DIR=" + scratch.path().string(), LUMORA_AI_BRIDGE_HELPER, "--mcp", "--method", "tools/call", "--tool-name", "look",
         "--tool-arg", "a=1"},
        options);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("\"text\": \"looked\""), std::string::npos) << outcome.out;
}

TEST(McpBridge, RelaysEveryKindOfToolToTheRunningProgram) {
    ScratchFolder scratch;
    ListenerProcess listener(scratch);
    expect_client_passes("relay", LUMORA_AI_BRIDGE_HELPER, environment_in(scratch));
    // A second bridge after the first has gone is served too.
    expect_client_passes("relay", LUMORA_AI_BRIDGE_HELPER, environment_in(scratch));
}

TEST(McpBridge, NobodyListeningIsToldToTheAssistant) {
    ScratchFolder scratch;
    expect_client_passes("nobody", LUMORA_AI_BRIDGE_HELPER, environment_in(scratch));
}

}  // namespace
}  // namespace shell::ai
