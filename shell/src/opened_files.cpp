/*
 * Turns file URLs handed to the app into paths and brings them to the code that opens them.
 * forward_opened_file_urls decodes a group of URLs and sends it as one batch, and
 * open_urls_receiver_task takes the batches off the channel and opens them inside an app update.
 */
#include "shell/opened_files.hpp"

#include "base/utf8.hpp"
#include "platform/ui/app.hpp"

namespace shell {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes byte by byte, so "%C3%A9" becomes the two UTF-8 bytes of é. A percent sign without two
// hex digits after it stays as it is.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && text.size() - i >= 3) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> decode_file_url(std::string_view url) {
    static constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    // Has to come before the substr below, which throws when given npos.
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string path = base::replace_invalid_utf8(percent_decode(rest.substr(slash)));
    // "%00" decodes to a zero byte, at which system calls would cut the path short.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(path);
}

void forward_opened_file_urls(std::span<const std::string> urls,
                              const platform::ui::Sender<OpenedFiles>& sender) {
    OpenedFiles batch;
    for (const std::string& url : urls)
        if (auto path = decode_file_url(url)) batch.push_back(std::move(*path));
    (void)sender.send(std::move(batch));
}

platform::ui::Task<> open_urls_receiver_task(
    platform::ui::AsyncApp app, platform::ui::Receiver<OpenedFiles> receiver,
    platform::ui::Fn<void(const OpenedFiles&, platform::ui::App&)> open) {
    // Ends once the channel closes. Batches that arrive while the app quits are dropped.
    while (auto batch = co_await receiver.recv()) {
        (void)app.update([&](platform::ui::App& context) {
            if (!context.is_quitting()) open(*batch, context);
        });
    }
}

}  // namespace shell
