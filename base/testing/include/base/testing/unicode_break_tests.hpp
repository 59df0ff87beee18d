#pragma once
// The cases of the Unicode consortium's boundary test files (GraphemeBreakTest.txt,
// WordBreakTest.txt, LineBreakTest.txt from Debian's unicode-data): each line lists code
// points in hexadecimal with "÷" (a boundary) or "×" (none) before, between and after them.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace base::test {

inline const std::string unicode_data_folder = "/usr/share/unicode/";

struct BreakTestCase {
    int line = 0;
    std::string text;                     // UTF-8
    std::vector<std::size_t> boundaries;  // byte offsets of every "÷", in order
};

// Every case of a file under unicode_data_folder, such as "auxiliary/LineBreakTest.txt".
inline std::vector<BreakTestCase> read_break_tests(const std::string& name) {
    std::ifstream in(unicode_data_folder + name);
    EXPECT_TRUE(in) << "missing " << unicode_data_folder << name << " (unicode-data)";
    std::vector<BreakTestCase> cases;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        BreakTestCase c{number, {}, {}};
        for (std::string field; fields >> field;) {
            if (field == "\u00F7") {
                c.boundaries.push_back(c.text.size());
            } else if (field != "\u00D7") {
                append_utf8(c.text, static_cast<char32_t>(std::stoul(field, nullptr, 16)));
            }
        }
        if (!c.text.empty()) cases.push_back(std::move(c));
    }
    EXPECT_FALSE(cases.empty()) << name;
    return cases;
}

}  // namespace base::test
