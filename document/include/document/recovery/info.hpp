#pragma once
// The record that names one slot's unsaved work: the file "<n>.json" beside its journal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace document {

struct Info {
    // The tab's name as the editor shows it.
    std::string name;
    // The tab's project file; none when it was never saved to a file.
    std::optional<std::filesystem::path> original;
    // When the work was last kept, in whole seconds since 1970-01-01 UTC.
    std::int64_t saved_at = 0;

    friend bool operator==(const Info&, const Info&) = default;
};

// The JSON text: keys "name", "original" (null when none) and "saved_at" in this order, each on
// its own line with two spaces of indentation, no line break at the end. None when the name or
// the original path is not valid UTF-8.
std::optional<std::string> write_info_json(const Info& info);

// Reads an `Info` from a JSON object (other keys are skipped, a repeated key refuses the text)
// or from an array of the three values in order. "original" may be absent or null; "saved_at"
// must be an integer that fits 64 signed bits. None for anything else.
std::optional<Info> read_info_json(std::string_view text);

}  // namespace document
