#pragma once
// Reading the JSON texts of a project file or journal (the document, its parts, a journal's
// state) under a memory budget: a text that would parse into far more memory than any text this
// program writes for its size, or than the process may use, is refused before it is parsed.

#include <cstdint>
#include <expected>
#include <string_view>

#include "base/json_parse.hpp"
#include "document/container/project_file_error.hpp"

namespace document::container {

// The bytes that the parse of a byte of text may take at its peak (base::json_parse_peak_bytes):
// the documents this program writes take at most about half of it, texts of tiny values about
// twice as much or more.
inline constexpr std::uint64_t kParseBytesPerTextByte = 24;
// What the parse of any text may take, however short: short texts cost more for their size.
inline constexpr std::uint64_t kParseBudgetFloor = std::uint64_t{16} << 20;

// The most memory the parse of a text of `bytes` bytes may take: kParseBytesPerTextByte times
// its size, and at least kParseBudgetFloor.
std::uint64_t project_json_budget(std::uint64_t bytes);

// The value of `text`, or the first failure: Limit "{what} takes more memory than its size
// allows" when the peak of its parse passes project_json_budget, Limit "{what} does not fit in
// memory" when that peak passes half the memory the process may use (base::process_memory_limit);
// Damaged "{what}: {reason at line, column}" when it is no JSON value nesting at most `depth`
// levels.
std::expected<base::JsonValue, ProjectFileError> read_project_json(std::string_view text,
                                                                   std::string_view what,
                                                                   base::DuplicateKeys duplicates,
                                                                   int depth);

}  // namespace document::container
