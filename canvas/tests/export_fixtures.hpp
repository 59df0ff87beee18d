#pragma once
// What the export tests share: small compositions and the export threads of this process.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "compositor/composition.hpp"

namespace canvas::exporting::testing {

// A width x height composition of one colour (sRGB, straight alpha) over no background.
std::shared_ptr<const compositor::Composition> solid_composition(std::uint32_t width,
                                                                 std::uint32_t height,
                                                                 std::array<double, 4> colour);

// The names of this process's threads that begin with "export: ".
std::multiset<std::string> export_thread_names();

// Succeeds once exactly these export threads run; fails after a minute without, naming the
// threads that run then. Threads name themselves as they start, and a joined thread leaves the
// task list a moment after its join.
::testing::AssertionResult wait_for_export_threads(const std::multiset<std::string>& names);

}  // namespace canvas::exporting::testing
