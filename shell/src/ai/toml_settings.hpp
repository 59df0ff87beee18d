#pragma once
// Reading a TOML settings text with toml++, for the Codex editor and the status check.

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <expected>
#include <string>
#include <string_view>

namespace shell::ai {

// A leading byte-order mark is skipped. Else "not valid TOML settings ({detail})".
std::expected<toml::table, std::string> parse_toml_settings(std::string_view text);

}  // namespace shell::ai
