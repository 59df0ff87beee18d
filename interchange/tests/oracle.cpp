/*
 * Runs an oracle script over an input file and gives back what it printed, with helpers that split
 * such output into lines and carry arbitrary bytes, line breaks included, as hex.
 */
#include "oracle.hpp"

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace interchange::test {

std::string to_hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    // An empty text becomes "-", so that it still leaves a mark on its line; from_hex turns that
    // back into "".
    if (bytes.empty()) return "-";
    std::string out;
    for (const char b : bytes) {
        // Without the unsigned cast a negative char would index before the table.
        out += digits[static_cast<unsigned char>(b) >> 4];
        out += digits[static_cast<unsigned char>(b) & 0xF];
    }
    return out;
}

std::string from_hex(std::string_view hex) {
    std::string out;
    if (hex == "-") return out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

std::string run_oracle(const std::string& script, const std::string& input) {
    const base::test::ScratchDir dir;
    base::test::write_file(dir / "input", input);
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " '" +
                                             INTERCHANGE_ORACLES + "/" + script + "' < '" +
                                             (dir / "input").string() + "'");
    EXPECT_EQ(run.status, 0) << script;
    return run.status == 0 ? run.output : "";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // A closing line break adds no empty line: "a\n\nb\n" gives "a", "" and "b".
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace interchange::test
