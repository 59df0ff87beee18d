/*
 * Turns paths into file URLs and file URLs back into paths, working on bytes. Text without the
 * file scheme passes through unchanged. A media reference counts as local only if it gives an
 * absolute path without zero bytes; a URL that fails this is handed back undecoded, so its
 * original text is kept.
 */
#include "interchange/file_url.hpp"

#include "base/utf8.hpp"

namespace interchange {
namespace {

constexpr std::string_view file_scheme = "file://";
constexpr std::string_view localhost = "localhost";

bool copied_into_url(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '/' || c == ':' || c == '_' || c == '~';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text: "%41" becomes "A", while "%4" at the end and "%zz"
        // are copied as they stand.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool is_local_path(std::string_view path) {
    return path.starts_with('/') && path.find('\0') == std::string_view::npos;
}

}  // namespace

std::string path_to_file_url(const std::filesystem::path& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::string& bytes = path.native();
    std::string url(file_scheme);
    if (!bytes.starts_with('/')) url += '/';
    for (const char byte : bytes) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too;
        // a space, 0x20, becomes "%20".
        const auto c = static_cast<unsigned char>(byte);
        if (copied_into_url(c)) {
            url += byte;
        } else {
            url += '%';
            url += digits[c >> 4];
            url += digits[c & 0xF];
        }
    }
    return url;
}

std::string file_url_to_path(std::string_view text) {
    if (!text.starts_with(file_scheme)) return std::string(text);
    text.remove_prefix(file_scheme.size());
    if (text.starts_with(localhost)) text.remove_prefix(localhost.size());
    return base::replace_invalid_utf8(percent_decoded(text));
}

MediaReference media_reference(std::string_view text) {
    if (!text.starts_with(file_scheme)) return {std::string(text), is_local_path(text)};
    const std::string_view host = text.substr(file_scheme.size(),
                                              text.find('/', file_scheme.size()) - file_scheme.size());
    if (host.empty() || host == localhost) {
        std::string decoded = file_url_to_path(text);
        // Tested after decoding, since "%00" becomes a zero byte only there.
        if (is_local_path(decoded)) return {std::move(decoded), true};
    }
    return {std::string(text), false};
}

}  // namespace interchange
