#pragma once
// Running a program of the build in a scratch environment, for the shell's process tests.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"

namespace shell::testing {

struct Outcome {
    int exit_code = -1;  // -1 when killed by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

struct ChildOptions {
    // The whole environment (nothing is inherited but PATH).
    std::map<std::string, std::string> environment;
    std::optional<unsigned long> address_space_limit;  // bytes, as ulimit -v
};

Outcome run_child(const std::vector<std::string>& args, const ChildOptions& options);

// Scratch folders and whole-file reads and writes are the foundation's test helpers.
using base::test::read_file;
using base::test::write_file;

}  // namespace shell::testing
