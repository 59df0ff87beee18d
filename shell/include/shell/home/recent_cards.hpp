#pragma once
// The recent-file card of the start screen and the texts on it: the file's extension label and
// the date it was last changed.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/element.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/window.hpp"
#include "shell/home/file_states.hpp"

namespace shell::home {

// The part of the file name after its last dot in capitals (full Unicode upper case); empty
// when the name has no dot but a first one, ends with its dot, is "..", or is not UTF-8.
std::string file_extension_label(const std::filesystem::path& path);

// "Today, 09:05", "Yesterday, 23:59", or the day and month (with the year when it is not this
// year), in local time and the interface language; none when either time does not convert.
std::optional<std::string> recent_date_text(FileState modified, platform::ui::WallTime now);

// "recent<position>": the picture (or the file icon and the extension), the name, and the
// folder with the date. A click opens the file; a right click offers Open, Show in Folder and
// Remove from list.
platform::ui::AnyElement recent_card(const std::filesystem::path& path, std::size_t position,
                                     FileState state,
                                     std::shared_ptr<const platform::ui::Image> picture,
                                     float picture_height, platform::ui::Window& window,
                                     platform::ui::App& app);

}  // namespace shell::home
