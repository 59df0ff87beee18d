/*
 * Gets reference hashes for tests by running the b3sum program through a shell and splitting its
 * output into lines. A test writes its inputs to files first, with prefix_files or on its own,
 * then passes the paths to b3sum and reads line i as the hash of path i. A program that cannot be
 * run, exits with an error or prints an unexpected number of lines gives an empty vector, so
 * callers compare the size with their number of files before they index.
 */
#include "b3sum_tool.hpp"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include "base/testing/scratch_dir.hpp"

namespace base::test {
namespace {

// Inside single quotes the shell takes every character as it is except the quote itself, so each
// quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<std::string> b3sum(const std::vector<std::string>& options,
                               const std::vector<std::filesystem::path>& files,
                               const std::optional<std::filesystem::path>& input) {
    std::string command = "b3sum --no-names";
    for (const auto& option : options) command += " " + shell_quoted(option);
    for (const auto& file : files) command += " " + shell_quoted(file.native());
    // In keyed mode b3sum reads the key from here. Otherwise /dev/null keeps it off the standard
    // input of the test program.
    command += " < " + shell_quoted(input ? input->native() : "/dev/null");

    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "could not run " << command;
        return {};
    }
    std::string output;
    char chunk[4096];
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, got);
    }
    // The output is read to its end before this wait, as a child that still has more to print than
    // the pipe holds would never exit.
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << " failed with status " << status;
        return {};
    }

    std::vector<std::string> lines;
    // Only text closed by a newline counts as a line: "a\nb\n" gives a and b, while "a\nb" gives a
    // alone.
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(output.substr(start, end - start));
    }
    // `files` must not be empty: b3sum without file arguments hashes its standard input and prints
    // one line, which fails here.
    if (lines.size() != files.size()) {
        ADD_FAILURE() << command << " printed " << lines.size() << " lines";
        return {};
    }
    return lines;
}

std::vector<std::filesystem::path> prefix_files(const std::filesystem::path& folder,
                                                std::string_view content,
                                                const std::vector<std::size_t>& lengths) {
    std::vector<std::filesystem::path> files;
    for (const std::size_t length : lengths) {
        files.push_back(folder / ("input-" + std::to_string(length)));
        // A length past the end of `content` writes all of it, as substr stops there. A repeated
        // length writes the same bytes to the same name again and lists the path twice, so the
        // result still matches `lengths` index by index.
        write_file(files.back(), content.substr(0, length));
    }
    return files;
}

}  // namespace base::test
