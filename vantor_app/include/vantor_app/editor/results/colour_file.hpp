#pragma once
// Use a Colour File: a ".cube" lookup table read and checked in the background, then given to a
// clip as its one "color.lut" effect, text and all, on the tab the clip was selected in.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/result_ends.hpp"

namespace vantor_app::editor {

// 2 MiB: a larger file is "The colour file is too large.".
inline constexpr std::uint64_t lut_file_limit = 2097152;

// The file's text once the lookup-table parser accepts it; else the reader's or parser's text.
// Any thread.
std::expected<std::string, std::string> read_lut_file(const std::filesystem::path& path);

// Reads the file off the main thread, then applies it.
void load_lut_file(EditorCx& cx, const LutRequest& request, std::filesystem::path path);

// A failed read: "The colour file could not be used: {reason}". Otherwise every "color.lut"
// effect of the clip goes, the other effects keeping their order, and one with "cube" (the
// text) and "amount" 100 is added, as "Colour". A closed tab drops the result; a sequence no
// longer in view, a missing clip or a locked track refuse the edit.
void apply_lut_file(EditorCx& cx, const LutRequest& request,
                    std::expected<std::string, std::string> text);

}  // namespace vantor_app::editor
