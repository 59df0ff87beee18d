#pragma once
// Running a program of the build in a scratch environment, for the shell's process tests.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace shell::testing
