// Caption files made to hurt: at and past the limits, in other encodings, and names that are
// no regular file. Each read gives its exact result at once, within 1 GiB of address space.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/testing/address_sanitizer.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/caption_files.hpp"

namespace interchange {
namespace {

using base::test::ScratchDir;
using base::test::write_file;

// The read's result in brief: the count and the first and last texts, or the error text.
std::string describe(const std::expected<std::vector<document::Caption>, std::string>& read) {
    // front() and back() below need at least one caption; a read that finds none is an error and
    // returns here.
    if (!read) return "error: " + read.error();
    return std::to_string(read->size()) + " captions, " + base::quote_text(read->front().text) +
           " to " + base::quote_text(read->back().text);
}

// Reads the file in a child process whose address space is held to 1 GiB (but under the
// address sanitizer, which reserves far more for itself).
std::string read_with_memory_limit(const std::filesystem::path& file) {
    // The child has its own copy of memory after the fork, so its answer has to come back through
    // a pipe.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
#if !LUMORA_TEST_ADDRESS_SANITIZER
        const rlimit limit{1ULL << 30, 1ULL << 30};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        const std::string result = describe(read_captions_file(file));
        // write may take only part of a long result, so the loop goes on from where it stopped.
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t wrote = ::write(fds[1], result.data() + done, result.size() - done);
            if (wrote <= 0) ::_exit(2);
            done += std::size_t(wrote);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char chunk[4096];
    // Reads to the pipe's end, which comes when the child exits, because the parent has closed its
    // own write end. Waiting for the child first could hang both: the longest expected result is
    // over 131072 bytes, more than a pipe commonly holds, and the child would block in write.
    for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;) result.append(chunk, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, such as an abort after a failed allocation, is reported as a
    // failure even if part of its text had arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the reading child failed";
    return result;
}

// The cues share the same times, so only count and text vary. The numbers, from 1, are for SubRip
// alone.
std::string cues(std::size_t count, bool webvtt, std::string_view text = "x") {
    std::string out = webvtt ? "WEBVTT\n\n" : "";
    for (std::size_t i = 1; i <= count; ++i) {
        if (!webvtt) out += std::to_string(i) + "\n";
        out += webvtt ? "00:00:01.000 --> 00:00:02.000\n" : "00:00:01,000 --> 00:00:02,000\n";
        out += text;
        out += "\n\n";
    }
    return out;
}

// `text` made exactly `size` bytes long by line feeds after it.
std::string padded(std::string text, std::size_t size) {
    // size must not be below the text's length, as resize would then cut the text.
    text.resize(size, '\n');
    return text;
}

struct Case {
    // Also the name of the file, so its extension picks the format.
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string expected;
};

// Each file is removed before the next is made, so the large ones do not add up. A failed ASSERT
// inside make returns only from make, so the read still runs and is compared.
void run_cases(const std::vector<Case>& cases) {
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        c.make(file);
        EXPECT_EQ(read_with_memory_limit(file), c.expected);
        std::filesystem::remove(file);
    }
}

// 64 MiB, that is 64 * 1024 * 1024 bytes: a file of this size is still read.
constexpr std::size_t max_text = 67108864;

// Limits are tried at the last accepted value and one past it: 67108864 bytes, 100000 captions and
// 65536 letters pass. In longer.vtt the line feed counts as well: 32768 + 1 + 32768 = 65537.
TEST(CaptionHostile, SizesAndCounts) {
    const auto text_of = [](std::string text) {
        return [text = std::move(text)](const std::filesystem::path& f) { write_file(f, text); };
    };
    // Sets the size without writing the content, so a file of 1000000000 bytes is quick to make.
    const auto sparse = [](std::uint64_t size) {
        return [size](const std::filesystem::path& f) {
            write_file(f, "");
            std::filesystem::resize_file(f, size);
        };
    };
    const std::string too_many = "error: over a limit: too many captions";
    const std::string too_long = "error: over a limit: a caption is too long";
    run_cases({
        {"exact.srt", text_of(padded(cues(1, false, "first"), max_text)), "1 captions, \"first\" to \"first\""},
        {"exact.vtt", text_of(padded(cues(1, true, "first"), max_text)), "1 captions, \"first\" to \"first\""},
        {"over.srt", text_of(padded(cues(1, false), max_text + 1)),
         "error: over a limit: 67108865 bytes is more than 67108864"},
        {"sparse.vtt", sparse(1000000000), "error: over a limit: 1000000000 bytes is more than 67108864"},
        {"most.srt", text_of(cues(100000, false)), "100000 captions, \"x\" to \"x\""},
        {"most.vtt", text_of(cues(100000, true)), "100000 captions, \"x\" to \"x\""},
        {"more.srt", text_of(cues(100001, false)), too_many},
        {"more.vtt", text_of(cues(100001, true)), too_many},
        {"longest.srt", text_of(cues(1, false, std::string(65536, 'a'))),
         "1 captions, \"" + std::string(65536, 'a') + "\" to \"" + std::string(65536, 'a') + "\""},
        {"longer.srt", text_of(cues(1, false, std::string(65537, 'a'))), too_long},
        {"longer.vtt", text_of(cues(1, true, std::string(32768, 'a') + "\n" + std::string(32768, 'b'))),
         too_long},
        {"many lines.srt", text_of(cues(1, false, std::string(40000, '\n').replace(0, 1, "a"))),
         "1 captions, \"a\" to \"a\""},
    });
}

TEST(CaptionHostile, OtherEncodings) {
    // Each of these characters exists in Windows-1252, so one text can go through both encodings.
    const std::string text = "Caf\u00e9 \u2014 \u20ac5 \u2018quoted\u2019";
    const auto converted = [&](std::string encoding, bool mark, bool webvtt) {
        return [=](const std::filesystem::path& f) {
            const auto source = f.string() + ".utf8";
            write_file(source, cues(2, webvtt, text));
            // The mark has to stand first, so it is written before iconv appends with ">>";
            // UTF-16LE as a target adds no mark of its own.
            if (mark) write_file(f, "\xFF\xFE");
            const auto run = base::test::run_command("iconv -f UTF-8 -t " + encoding + " '" +
                                                     source + "' >> '" + f.string() + "'");
            ASSERT_EQ(run.status, 0);
            std::filesystem::remove(source);
        };
    };
    const std::string read = "2 captions, \"" + text + "\" to \"" + text + "\"";
    // The broken file needs its length of 6 given, as it holds zero bytes. After the mark comes a
    // high surrogate followed by "A" and not by a low surrogate.
    run_cases({
        {"utf16.srt", converted("UTF-16LE", true, false), read},
        {"utf16.vtt", converted("UTF-16LE", true, true), read},
        {"cp1252.srt", converted("WINDOWS-1252", false, false), read},
        {"cp1252.vtt", converted("WINDOWS-1252", false, true), read},
        {"broken utf16.srt",
         [](const std::filesystem::path& f) { write_file(f, std::string("\xFF\xFE\x00\xD8\x41\x00", 6)); },
         "error: could not parse: the text is not valid UTF-16"},
    });
}

// A plain open of a FIFO without a writer would block, and /dev/zero has no end, so both must be
// refused before any content is read. The link is judged by what it points to.
TEST(CaptionHostile, NamesThatAreNoRegularFile) {
    run_cases({
        {"x.srt", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "error: file error: not a regular file"},
        {"x.vtt", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "error: file error: not a regular file"},
    });
}

}  // namespace
}  // namespace interchange
