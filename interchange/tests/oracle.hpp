#pragma once
// Running the Python oracles of the tests with Debian's interpreter, over texts passed as hex.

#include <string>
#include <string_view>
#include <vector>

namespace interchange::test {

std::string to_hex(std::string_view bytes);
std::string from_hex(std::string_view hex);

// Runs tests/oracles/`script` with `input` on its standard input; its standard output, or a
// test failure and "" when it does not exit with 0.
std::string run_oracle(const std::string& script, const std::string& input);

// One line of `text` for each element, split at "\n".
std::vector<std::string> lines_of(const std::string& text);

}  // namespace interchange::test
