#pragma once
// The editor's start-up in its first window and the files the desktop hands over later.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "document/recovery/recovery_slots.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Whether any argument is "--demo".
bool demo_requested(std::span<const std::string> args);

// Opens the requested files in order, then the demo when asked, then asks about the journal
// slots ("Unsaved work was found") and carries out the answer when it comes.
void finish_startup(EditorCx& cx, std::vector<document::RecoverySlot> slots,
                    std::vector<std::filesystem::path> paths, bool demo);

// Opens each path of one batch, in order.
void open_system_paths(EditorCx& cx, const std::vector<std::filesystem::path>& paths);

}  // namespace vantor_app::editor
