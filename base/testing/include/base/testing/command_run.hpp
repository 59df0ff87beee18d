#pragma once
// Running an outside program from a test through the shell.

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace base::test {

struct CommandRun {
    // The exit status; -1 when the command could not start or did not exit.
    int status = -1;
    std::string output;
};

// Runs `command` with `sh -c`, capturing its standard output.
inline CommandRun run_command(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[4096];
    for (std::size_t got; (got = ::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.output.append(chunk, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace base::test
