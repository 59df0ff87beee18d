#pragma once
// The kit's actions and key contexts: the editing commands of text inputs, bound in the
// "Input" context, confirming a dialog ("Dialog"), and focus traversal and showing the main
// menu, bound at the window root ("Root").

#include <string_view>

#include "platform/ui/action.hpp"

namespace platform::kit {

inline constexpr std::string_view input_context = "Input";
inline constexpr std::string_view root_context = "Root";
inline constexpr std::string_view dialog_context = "Dialog";

namespace input {
LUMORA_ACTIONS(input, Backspace, Delete, DeleteToPreviousWordStart, DeleteToNextWordEnd, Enter,
               SecondaryEnter, Left, Right, Up, Down, SelectLeft, SelectRight, SelectUp, SelectDown,
               MoveToPreviousWord, MoveToNextWord, SelectToPreviousWordStart, SelectToNextWordEnd,
               Home, End, SelectHome, SelectEnd, MoveToStart, MoveToEnd, SelectToStart, SelectToEnd,
               SelectAll, Copy, Cut, Paste, Undo, Redo)
}  // namespace input

namespace dialog {
LUMORA_ACTIONS(dialog, Confirm)
}  // namespace dialog

namespace root {
LUMORA_ACTIONS(root, Tab, TabPrev, ShowMenu)
}  // namespace root

}  // namespace platform::kit
