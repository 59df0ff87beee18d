#pragma once
// How the self-test's messages write measured numbers.

#include <array>
#include <string>

namespace shell::selftest {

// The shortest fixed decimal that reads back to the same value: "1234", "0.5", "1.04".
std::string plain_number(double value);

// Three numbers as "[255.0, 12.5, 0.0]": each in the plain form with ".0" added when it has no
// point.
std::string number_list(const std::array<double, 3>& values);

}  // namespace shell::selftest
