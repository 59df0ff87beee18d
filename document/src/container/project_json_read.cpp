/*
 * Parses JSON text of a project file only after its estimated peak memory has passed two limits,
 * one set by the length of the text and one by the memory limit of the process.
 */
#include "document/container/project_json_read.hpp"

#include <algorithm>
#include <string>

#include "base/json_scan.hpp"
#include "base/memory_limit.hpp"

namespace document::container {

// The floor applies to short texts, for which the product would be smaller.
std::uint64_t project_json_budget(std::uint64_t bytes) {
    return std::max(kParseBudgetFloor, bytes * kParseBytesPerTextByte);
}

std::expected<base::JsonValue, ProjectFileError> read_project_json(std::string_view text,
                                                                   std::string_view what,
                                                                   base::DuplicateKeys duplicates,
                                                                   int depth) {
    // The estimate comes from a tally of the text, so a refusal happens before any value tree is
    // built.
    const std::uint64_t peak =
        base::json_parse_peak_bytes(base::json_tally(text, static_cast<std::uint64_t>(depth)));
    if (peak > project_json_budget(text.size()))
        return std::unexpected(
            ProjectFileError::limit(std::string(what) + " takes more memory than its size allows"));
    // One parse may use at most half of the process limit: of 1000 bytes, a peak of 500 passes and
    // 501 is refused. Without a known limit this check is skipped.
    if (const auto memory = base::process_memory_limit(); memory && peak > *memory / 2)
        return std::unexpected(
            ProjectFileError::limit(std::string(what) + " does not fit in memory"));
    auto value = base::parse_json_value(text, duplicates, depth);
    if (!value)
        return std::unexpected(
            ProjectFileError::damaged(std::string(what) + ": " + value.error().text()));
    return std::move(*value);
}

}  // namespace document::container
