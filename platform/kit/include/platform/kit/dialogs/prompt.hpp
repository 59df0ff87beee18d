#pragma once
// Window prompts: a question with answers in order, each with a role (default, cancel or
// plain), answered later with the index of the chosen answer, or none when the prompt was
// dismissed. The desktop's own prompt is used when the platform has one; otherwise the kit
// draws the prompt in the window's Root, above its dialogs: a card over a dim backdrop with
// the level's icon, the message, the detail and the answers as buttons, right-aligned: the
// plain answers ("Don’t Save"), a gap, the cancel answer, then the default one, filled. Enter chooses the default answer (if any), Escape dismisses.
// Prompts asked while one is showing wait for it, in order; closing the window dismisses all.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit {

using PromptAnswerIndex = std::optional<std::size_t>;

// The window's root must be a kit Root.
ui::Pending<PromptAnswerIndex> prompt(ui::Window& window, ui::App& app, ui::PromptLevel level,
                                      std::string message, std::optional<std::string> detail,
                                      std::vector<ui::PromptAnswer> answers);
// Whether the kit draws a prompt in the window now.
bool has_prompt(const ui::Window& window, ui::App& app);

}  // namespace platform::kit
