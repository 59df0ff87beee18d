/*
 * Runs read_text_file on real files in a scratch folder and compares the decoded UTF-8 or the
 * exact MediaError. Input comes from iconv as an independent encoder, and from hand-written bytes
 * around byte order marks, surrogates and the single-byte fallback. Faults on the read call show
 * that an oversized file is refused unread and make another file grow during the read.
 */
#include "base/text_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/utf8.hpp"
#include "base/testing/scratch_dir.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

using test::ScratchDir;
using namespace std::string_literals;

// `text` (UTF-8) in another encoding, by the C library's converter.
std::string convert(const std::string& text, const char* encoding) {
    // Any failure comes back as an empty string, which the caller must check for; the inputs used
    // here are not empty.
    const iconv_t converter = ::iconv_open(encoding, "UTF-8");
    if (converter == iconv_t(-1)) return {};
    std::string in = text;
    // Four output bytes for each input byte is ample, since UTF-16 at most doubles ASCII. With too
    // little room iconv would fail and the result would be empty.
    std::string out(text.size() * 4 + 8, '\0');
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t done = ::iconv(converter, &in_at, &in_left, &out_at, &out_left);
    ::iconv_close(converter);
    if (done == std::size_t(-1)) return {};
    // iconv lowers out_left as it writes, so the difference is the number of bytes produced.
    out.resize(out.size() - out_left);
    return out;
}

std::expected<std::string, MediaError> read_bytes(std::string_view bytes) {
    ScratchDir dir;
    test::write_file(dir / "text", bytes);
    return read_text_file(MediaLimits{}, dir / "text");
}

TEST(TextFile, EncodingsMadeByIconvReadBackAsUtf8) {
    const std::string wide =
        "Gr\u00fc\u00dfe \u201cquoted\u201d \u2014 \u20ac5 \u2026 \U0001F3AC \u4e2d\u6587\r\n";
    // CP1252 has no clapper board or Chinese characters, so it needs a text of its own that stays
    // within its repertoire.
    const std::string narrow =
        "Gr\u00fc\u00dfe \u201cquoted\u201d \u2014 \u20ac5 \u2026 \u0152uvre\u2122\r\n";
    struct Case {
        const char* encoding;
        // The encoding names with a fixed byte order make iconv write no mark, so the test puts it
        // in front. CP1252 has none and is recognised without one.
        std::string mark;
        const std::string& text;
    };
    const Case cases[] = {
        {"UTF-16LE", "\xFF\xFE", wide},
        {"UTF-16BE", "\xFE\xFF", wide},
        {"CP1252", "", narrow},
        {"UTF-8", "\xEF\xBB\xBF", wide},
    };
    for (const Case& c : cases) {
        const std::string encoded = convert(c.text, c.encoding);
        ASSERT_FALSE(encoded.empty()) << c.encoding;
        const auto text = read_bytes(c.mark + encoded);
        ASSERT_TRUE(text) << c.encoding << ": " << text.error().debug();
        EXPECT_EQ(*text, c.text) << c.encoding;
    }
}

TEST(TextFile, Decoding) {
    struct Case {
        std::string bytes;
        std::expected<std::string, MediaError> text;
    };
    const auto bad_utf8 = std::unexpected(MediaError::parse("the text is not valid UTF-8"));
    const auto bad_utf16 = std::unexpected(MediaError::parse("the text is not valid UTF-16"));
    // A mark chooses the encoding and is dropped; after it, bad bytes are an error, though an odd
    // last byte in UTF-16 is ignored. Without a mark, valid UTF-8 is kept and anything else is
    // read as Windows-1252, so EF BB becomes two letters and an unassigned byte such as 81 becomes
    // U+FFFD. The pair D83D DF2C gives 0x10000 + (0x3D << 10) + 0x32C = 0x1F72C.
    const Case cases[] = {
        {""s, ""},
        {"\xFF\xFE"s, ""},
        {"\xFF\xFE\x41"s, ""},
        {"\xFE\xFF\x00\x41\x00"s, "A"},
        {"\xEF\xBB\xBF"s, ""},
        {"\xEF\xBB\xBF\xFF"s, bad_utf8},
        {"\xEF\xBB"s, "\u00ef\u00bb"},
        {"\xFF"s, "\u00ff"},
        {"\x93quoted\x94"s, "\u201cquoted\u201d"},
        {"\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xE9"s,
         "\u20ac\ufffd\ufffd\ufffd\ufffd\ufffd\u0178\u00a0\u00e9"},
        {"plain a\xC3\xA9\xE2\x82\xAC"s, "plain a\u00e9\u20ac"},
        {"a\xEF\xBB\xBF"
         "b"s,
         "a\ufeffb"},
        {"\xFF\xFE\x3D\xD8\x2C\xDF"s, "\U0001F72C"},
        {"\xFE\xFF\xD8\x3D\xDF\x2C"s, "\U0001F72C"},
        {"\xFF\xFE\x3D\xD8\x41\x00"s, bad_utf16},
        {"\xFF\xFE\x3D\xD8"s, bad_utf16},
        {"\xFF\xFE\x2C\xDF"s, bad_utf16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_bytes(c.bytes), c.text) << quote_text(c.bytes);
    }
}

// A file of `size` bytes that holds no data blocks.
void make_sparse(const std::filesystem::path& path, off_t size) {
    // The ASSERT macros need a void function and leave only this one, so a calling test carries on
    // after a failure here.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(TextFile, SizeLimit) {
    ScratchDir dir;
    const MediaLimits limits;
    make_sparse(dir / "over", off_t(limits.max_text_bytes) + 1);
    {
        // Refused from its size: no byte is read.
        const sys::ScopedFault no_reading(sys::Call::Read, sys::Fault::fail(EIO));
        // Any read would have given the EIO error instead of this one.
        EXPECT_EQ(read_text_file(limits, dir / "over"),
                  std::unexpected(MediaError::limit("67108865 bytes is more than 67108864")));
    }
    // The limit is inclusive: 67108864 bytes pass and one more does not.
    make_sparse(dir / "at", off_t(limits.max_text_bytes));
    const auto text = read_text_file(limits, dir / "at");
    ASSERT_TRUE(text) << text.error().debug();
    EXPECT_EQ(text->size(), limits.max_text_bytes);

    MediaLimits small;
    // The file holds exactly ten bytes, so it passes the size check. The four bytes appended
    // around the read then take it past the limit, which is reported as growth, not as a size.
    small.max_text_bytes = 10;
    test::write_file(dir / "growing", "0123456789");
    const auto append = [&] { test::append_file(dir / "growing", "more"); };
    const sys::ScopedFault grow(sys::Call::Read, sys::Fault::watch(append, 1));
    EXPECT_EQ(read_text_file(small, dir / "growing"),
              std::unexpected(
                  MediaError::limit(quote_text((dir / "growing").string()) + " grew while read")));
}

TEST(TextFile, IoFailures) {
    ScratchDir dir;
    // Opening a pipe for reading normally waits for a writer, so this case also shows that the
    // call returns without one.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(read_text_file({}, dir / "missing"),
              std::unexpected(MediaError::io(IoError::from_errno(ENOENT))));
    EXPECT_EQ(read_text_file({}, dir / "pipe"),
              std::unexpected(MediaError::io(IoError::custom(EINVAL, "not a regular file"))));
    EXPECT_EQ(read_text_file({}, dir.path()),
              std::unexpected(MediaError::io(IoError::from_errno(EISDIR))));
}

}  // namespace
}  // namespace base
