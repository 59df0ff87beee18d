#pragma once
// Files the desktop asks the running program to open: "file://" URLs turned into paths, sent
// in batches over a channel, and opened by a main-thread task once the editor is there.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/async_app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/task.hpp"

namespace platform::ui {
class App;
}

namespace shell {

using OpenedFiles = std::vector<std::filesystem::path>;

// The path of a "file://" URL (the scheme exactly so, case-sensitive): the host part must be
// empty or "localhost"; the rest is percent-decoded ("%" and two hexadecimal digits give that
// byte, any other "%" stays) and invalid UTF-8 becomes U+FFFD. None for other URLs, other
// hosts, and paths that are not absolute or hold a NUL.
std::optional<std::filesystem::path> decode_file_url(std::string_view url);

// Decodes one open request's URLs, in order, and sends the batch (also an empty one). A closed
// channel drops it.
void forward_opened_file_urls(std::span<const std::string> urls,
                              const platform::ui::Sender<OpenedFiles>& sender);

// Opens each batch that arrives, in order, with `open` inside an update of the application,
// until the channel ends. Batches that arrive while the application quits or after it is gone
// are dropped; `open` drops them itself when the main window or its editor is gone.
platform::ui::Task<> open_urls_receiver_task(
    platform::ui::AsyncApp app, platform::ui::Receiver<OpenedFiles> receiver,
    platform::ui::Fn<void(const OpenedFiles&, platform::ui::App&)> open);

}  // namespace shell
