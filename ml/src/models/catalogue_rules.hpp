#pragma once
// The rules a catalogue read from TOML must follow beyond its keys and types.

#include <expected>

#include "ml/models/catalogue.hpp"

namespace ml::models::detail {

// Folder and file names: letters, digits, ".", "_" and "-", at most 96 bytes, not beginning
// with ".".
bool is_catalogue_name(std::string_view name);

// Checks format, base address, model count and each model and file in document order; the
// first broken rule is the error ("format 2", "speech-base twice", "a.bin in people").
std::expected<void, ModelError> check_catalogue_rules(const Catalogue& catalogue);

}  // namespace ml::models::detail
