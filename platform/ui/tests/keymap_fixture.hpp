/*
 * Holds two compile-time tables that pair a keystroke with an action name and, where there is one,
 * a context, all as plain text. Nothing here parses a keystroke or builds an action, so the code
 * that reads a table has to turn its rows into real bindings. Both tables share one row type, so
 * the same loop can install either, provided it copes with a row that has no context. The array
 * sizes come from the initialisers.
 */
#pragma once
// The editor's 79 key bindings and the shell's six, as the keymap tests install them.

#include <optional>
#include <string_view>

namespace fixture {

// The members are views, not owned strings. The rows below point at string literals, which live as
// long as the program, so a copied row stays valid; a row made from a temporary string would
// dangle.
struct BindingRow {
    // Modifiers come first and the key last, joined by hyphens, and the minus key is a lone
    // hyphen. The order of modifiers varies, as in cmd-alt-n and alt-cmd-h, so raw text is no
    // reliable way to compare two keystrokes.
    std::string_view keystroke;
    std::string_view action;
    // Empty means that the row names no context, which is not the same as an empty string; test it
    // before reading the view.
    std::optional<std::string_view> context;
};

// No keystroke is repeated, but ToggleHelp, Delete, RippleDelete and ZoomIn have two rows each, so
// the 79 rows name 75 distinct actions. Nineteen rows use VantorEditor and 60 use VantorArea,
// among them every bare letter key.
inline constexpr BindingRow kEditorBindings[] = {
    {"cmd-n", "vantor::NewProject", "VantorEditor"},
    {"cmd-alt-n", "vantor::NewSequence", "VantorEditor"},
    {"cmd-o", "vantor::Open", "VantorEditor"},
    {"cmd-s", "vantor::Save", "VantorEditor"},
    {"cmd-shift-s", "vantor::SaveAs", "VantorEditor"},
    {"cmd-i", "vantor::Import", "VantorEditor"},
    {"cmd-shift-e", "vantor::Export", "VantorEditor"},
    {"cmd-alt-e", "vantor::ExportFrame", "VantorEditor"},
    {"cmd-shift-h", "vantor::ShowStart", "VantorEditor"},
    {"cmd-z", "vantor::Undo", "VantorEditor"},
    {"cmd-shift-z", "vantor::Redo", "VantorEditor"},
    {"cmd-t", "vantor::NewTitle", "VantorEditor"},
    {"cmd-1", "vantor::WorkspaceEdit", "VantorEditor"},
    {"cmd-2", "vantor::WorkspaceColour", "VantorEditor"},
    {"cmd-3", "vantor::WorkspaceAudio", "VantorEditor"},
    {"cmd-4", "vantor::WorkspaceCaptions", "VantorEditor"},
    {"cmd-x", "vantor::Cut", "VantorArea"},
    {"cmd-c", "vantor::Copy", "VantorArea"},
    {"cmd-v", "vantor::Paste", "VantorArea"},
    {"cmd-alt-v", "vantor::PasteAttributes", "VantorArea"},
    {"cmd-alt-d", "vantor::Duplicate", "VantorArea"},
    {"cmd-a", "vantor::SelectAll", "VantorArea"},
    {"cmd-shift-a", "vantor::Deselect", "VantorArea"},
    {"cmd-k", "vantor::SplitAtPlayhead", "VantorArea"},
    {"cmd-shift-k", "vantor::SplitAllTracks", "VantorArea"},
    {"cmd-r", "vantor::SpeedDialog", "VantorArea"},
    {"cmd-d", "vantor::DefaultTransition", "VantorArea"},
    {"cmd-shift-d", "vantor::DefaultAudioTransition", "VantorArea"},
    {"cmd-l", "vantor::ToggleLoop", "VantorArea"},
    {"cmd-alt-l", "vantor::ToggleLink", "VantorArea"},
    {"cmd-f", "vantor::FullScreen", "VantorEditor"},
    {"f1", "vantor::ToggleHelp", "VantorEditor"},
    {"cmd-/", "vantor::ToggleHelp", "VantorEditor"},
    {"backspace", "vantor::Delete", "VantorArea"},
    {"delete", "vantor::Delete", "VantorArea"},
    {"shift-backspace", "vantor::RippleDelete", "VantorArea"},
    {"shift-delete", "vantor::RippleDelete", "VantorArea"},
    {"space", "vantor::PlayPause", "VantorArea"},
    {"j", "vantor::ShuttleBack", "VantorArea"},
    {"k", "vantor::ShuttleStop", "VantorArea"},
    {"l", "vantor::ShuttleForward", "VantorArea"},
    {"left", "vantor::StepBack", "VantorArea"},
    {"right", "vantor::StepForward", "VantorArea"},
    {"up", "vantor::PrevEdit", "VantorArea"},
    {"down", "vantor::NextEdit", "VantorArea"},
    {"home", "vantor::GoStart", "VantorArea"},
    {"end", "vantor::GoEnd", "VantorArea"},
    {"i", "vantor::MarkIn", "VantorArea"},
    {"o", "vantor::MarkOut", "VantorArea"},
    {"x", "vantor::MarkClip", "VantorArea"},
    {"alt-x", "vantor::ClearInOut", "VantorArea"},
    {"shift-i", "vantor::GoIn", "VantorArea"},
    {"shift-o", "vantor::GoOut", "VantorArea"},
    {",", "vantor::InsertEdit", "VantorArea"},
    {".", "vantor::OverwriteEdit", "VantorArea"},
    {";", "vantor::Lift", "VantorArea"},
    {"'", "vantor::Extract", "VantorArea"},
    {"q", "vantor::RippleStart", "VantorArea"},
    {"w", "vantor::RippleEnd", "VantorArea"},
    {"e", "vantor::ExtendEdit", "VantorArea"},
    {"shift-e", "vantor::ToggleEnabled", "VantorArea"},
    {"m", "vantor::AddMarker", "VantorArea"},
    {"s", "vantor::ToggleSnap", "VantorArea"},
    {"=", "vantor::ZoomIn", "VantorArea"},
    {"+", "vantor::ZoomIn", "VantorArea"},
    {"-", "vantor::ZoomOut", "VantorArea"},
    {"\\", "vantor::ZoomFit", "VantorArea"},
    {"v", "vantor::ToolSelect", "VantorArea"},
    {"a", "vantor::ToolForward", "VantorArea"},
    {"b", "vantor::ToolRipple", "VantorArea"},
    {"n", "vantor::ToolRoll", "VantorArea"},
    {"r", "vantor::ToolStretch", "VantorArea"},
    {"c", "vantor::ToolRazor", "VantorArea"},
    {"y", "vantor::ToolSlip", "VantorArea"},
    {"u", "vantor::ToolSlide", "VantorArea"},
    {"h", "vantor::ToolHand", "VantorArea"},
    {"t", "vantor::ToolText", "VantorArea"},
    {"shift-f", "vantor::FreezeFrame", "VantorArea"},
    {"escape", "vantor::Cancel", "VantorArea"},
};

// These rows all leave the context empty, and none of their keystrokes repeats one of the
// editor's.
inline constexpr BindingRow kShellBindings[] = {
    {"cmd-,", "shell::OpenSettings", std::nullopt},
    {"cmd-w", "shell::CloseDocument", std::nullopt},
    {"cmd-q", "shell::Quit", std::nullopt},
    {"cmd-m", "shell::Minimize", std::nullopt},
    {"cmd-h", "shell::Hide", std::nullopt},
    {"alt-cmd-h", "shell::HideOthers", std::nullopt},
};

}  // namespace fixture
