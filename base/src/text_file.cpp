/*
 * Reads a text file within the size limits and returns it as UTF-8, whatever of the supported
 * encodings it was in. `read_text_file` opens, checks and reads; `decode_text` then picks the
 * encoding, first by byte order mark, then by whether the bytes are valid UTF-8, with Windows-1252
 * as the last resort. A mark is binding: text that breaks the encoding it announces is an error
 * and isn't tried as another.
 */
#include "base/text_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/regular_file.hpp"
#include "base/utf8.hpp"

namespace base {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::string_view as_chars(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool starts_with(Bytes bytes, std::initializer_list<std::uint8_t> mark) {
    // The size test comes first, so a file shorter than the mark is never read past its end.
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::expected<std::string, MediaError> decode_utf16(Bytes units, bool big_endian) {
    const auto unit = [&](std::size_t i) -> char32_t {
        const std::uint8_t first = units[2 * i];
        const std::uint8_t second = units[2 * i + 1];
        return big_endian ? (first << 8) | second : (second << 8) | first;
    };
    const std::size_t count = units.size() / 2;
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t cp = unit(i);
        // A low surrogate met here has no high one before it, as the second half of a proper pair
        // is skipped below.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::unexpected(MediaError::parse("the text is not valid UTF-16"));
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate in last place gets 0 as its partner, which fails the range test and
            // is reported like any other broken pair.
            const char32_t low = i + 1 < count ? unit(i + 1) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::unexpected(MediaError::parse("the text is not valid UTF-16"));
            }
            // Each half carries 10 bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        append_utf8(text, cp);
    }
    return text;
}

// Bytes 80 to 9F of Windows-1252; its five undefined bytes are U+FFFD.
// clang-format off
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};
// clang-format on

std::string decode_windows_1252(Bytes bytes) {
    // Every byte has a mapping, so this cannot fail. The result may be longer than the input: byte
    // 80 becomes U+20AC, three bytes in UTF-8, and the reserve is only a first estimate.
    std::string text;
    text.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x80 && byte <= 0x9F) {
            append_utf8(text, windows_1252_high[byte - 0x80]);
        } else {
            // Outside 80 to 9F the byte equals its code point, so E9 becomes U+00E9.
            append_utf8(text, byte);
        }
    }
    return text;
}

// The file's text as UTF-8; valid UTF-8 keeps its memory.
std::expected<std::string, MediaError> decode_text(std::string&& file) {
    // A view into `file`: it must not be used once the string has been changed or moved from.
    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    if (bytes.size() > 2 && starts_with(bytes, {0xEF, 0xBB, 0xBF})) {
        if (!is_valid_utf8(as_chars(bytes.subspan(3)))) {
            return std::unexpected(MediaError::parse("the text is not valid UTF-8"));
        }
        // The mark isn't part of the text; a file holding nothing else gives an empty string.
        file.erase(0, 3);
        return std::move(file);
    }
    if (starts_with(bytes, {0xFF, 0xFE})) return decode_utf16(bytes.subspan(2), false);
    if (starts_with(bytes, {0xFE, 0xFF})) return decode_utf16(bytes.subspan(2), true);
    // Must come before the fallback, which would accept UTF-8 bytes as well and turn each accented
    // letter into several wrong ones.
    if (is_valid_utf8(file)) return std::move(file);
    return decode_windows_1252(bytes);
}

MediaError from_read_error(ReadFileError error) {
    // Without an underlying I/O error the failure is reported as an exceeded limit.
    if (const IoError* io = error.io_error()) return MediaError::io(*io);
    return MediaError::limit(error.text());
}

}  // namespace

std::expected<std::string, MediaError> read_text_file(const MediaLimits& limits,
                                                      const std::filesystem::path& path) {
    auto file = RegularFile::open(path);
    if (!file) return std::unexpected(MediaError::io(std::move(file).error()));
    // Turns down a file that is too large before any of it is read. The limit is passed to the
    // read as well, since the file can grow after its size was taken. Both count the bytes in the
    // file, not the decoded text.
    if (auto fits = limits.check_text_size(file->size()); !fits)
        return std::unexpected(std::move(fits).error());
    auto text = file->read_all_text(limits.max_text_bytes);
    if (!text) return std::unexpected(from_read_error(std::move(text).error()));
    return decode_text(std::move(*text));
}

}  // namespace base
