#pragma once
// The captions panel's open entry on a cue, which the panel draws and the caption commands
// open and close.

#include <cstddef>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/subscription.hpp"

namespace vantor_app::editor {

// The open caption entry: the cue it edits as it was when the entry opened (its row, times and
// text), and the input in its row. Its subscriptions end with it.
struct CaptionEntry {
    std::size_t row = 0;
    base::Time start;
    base::Time end;
    std::string text;
    platform::ui::Entity<platform::kit::TextInputState> input;
    std::vector<platform::ui::Subscription> subscriptions;
};

}  // namespace vantor_app::editor
