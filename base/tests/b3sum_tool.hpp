#pragma once
// The b3sum program, the independent reference for BLAKE3 in tests.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::test {

// The hexadecimal hashes that `b3sum --no-names` with `options` prints for `files`, one per
// file in order, with `input` (if any) on its standard input. Reports a test failure and
// returns nothing when the program fails.
std::vector<std::string> b3sum(const std::vector<std::string>& options,
                               const std::vector<std::filesystem::path>& files,
                               const std::optional<std::filesystem::path>& input = std::nullopt);

// Files in `folder`, one for each of `lengths`, of the first that many bytes of `content`.
std::vector<std::filesystem::path> prefix_files(const std::filesystem::path& folder,
                                                std::string_view content,
                                                const std::vector<std::size_t>& lengths);

}  // namespace base::test
