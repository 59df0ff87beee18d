// Caption files written here, read by independent tools, and theirs read here: ffmpeg's
// converters and Debian's python3-srt and python3-webvtt.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/caption_files.hpp"
#include "interchange/caption_text.hpp"
#include "oracle.hpp"

namespace interchange {
namespace {

using base::test::ScratchDir;
using test::Captions;
using test::cue;

// Speaker, two lines with "&", "<", a blank text, times that round and one that is negative,
// and 100 hours.
Captions fixture() {
    Captions captions = {
        cue(-1000, 500, "before zero"),
        {base::Time{1, 2000}, base::Time{1, 3}, "thirds", std::nullopt},
        cue(1000, 2500, "Hello", "Host"),
        cue(3000, 4000, "A & B\nsecond line"),
        cue(5000, 6000, "x < y"),
        cue(7000, 8000, " "),
        cue(360000000, 360000500, "late"),  // the last whole second that reads
    };
    return captions;
}

// The times in whole milliseconds, the text and the speaker.
struct Seen {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string text;
    std::optional<std::string> speaker;
    friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << s.start << " " << s.end << " " << base::quote_text(s.text);
    if (s.speaker) *out << " speaker " << base::quote_text(*s.speaker);
}

std::int64_t ms(base::Time t) {
    return std::int64_t(__int128{t.num} * 1000 / t.den);
}

// What is written of the captions read back: negative times are 0, and SubRip drops blank cues.
std::vector<Seen> seen(const Captions& captions, bool drop_blank = false, bool drop_speaker = false,
                       bool as_subrip_text = false) {
    std::vector<Seen> out;
    for (const auto& c : captions) {
        if (drop_blank && c.text.empty()) continue;
        std::string text = c.text;
        if (as_subrip_text) {
            // SubRip takes "<" as markup: the text as a SubRip reader reads it.
            std::string cleaned;
            std::istringstream lines(c.text);
            for (std::string line; std::getline(lines, line);)
                cleaned += (cleaned.empty() ? "" : "\n") + clean_caption_text(line);
            text = cleaned;
        }
        out.push_back({ms(c.start), ms(c.end), text, drop_speaker ? std::nullopt : c.speaker});
    }
    return out;
}

std::vector<Seen> read(const std::filesystem::path& file) {
    const auto captions = read_captions_file(file);
    EXPECT_TRUE(captions.has_value()) << file << ": " << captions.error();
    return captions ? seen(*captions) : std::vector<Seen>{};
}

void ffmpeg(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto run = base::test::run_command("ffmpeg -nostdin -v error -y -i '" + from.string() +
                                             "' '" + to.string() + "'");
    ASSERT_EQ(run.status, 0) << from;
}

TEST(CaptionTools, FfmpegConvertsOurFilesAndWeReadItsOnes) {
    ScratchDir dir;
    ASSERT_TRUE(write_captions_file(fixture(), dir / "x.srt").has_value());
    ASSERT_TRUE(write_captions_file(fixture(), dir / "x.VTT").has_value());
    const auto srt = read_captions_file(dir / "x.srt");
    const auto vtt = read_captions_file(dir / "x.VTT");
    ASSERT_TRUE(srt.has_value() && vtt.has_value());
    ASSERT_EQ(srt->size(), 7u);
    ASSERT_EQ(vtt->size(), 7u);
    EXPECT_EQ((*srt)[0].start, base::Time{});
    EXPECT_EQ((*srt)[1].start, (base::Time{1, 1000}));
    EXPECT_EQ((*srt)[1].end, (base::Time{333, 1000}));

    // ffmpeg leaves out cues without text and drops voice spans.
    ffmpeg(dir / "x.srt", dir / "y.vtt");
    EXPECT_EQ(read(dir / "y.vtt"), seen(*srt, true));
    ffmpeg(dir / "x.VTT", dir / "y.srt");
    EXPECT_EQ(read(dir / "y.srt"), seen(*vtt, true, true, true));
}

std::vector<Seen> python_reads(const char* kind, const std::filesystem::path& file) {
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " '" +
                                             INTERCHANGE_ORACLES + "/caption_files.py' " + kind +
                                             " '" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << kind;
    std::vector<Seen> out;
    for (const auto& line : test::lines_of(run.output)) {
        std::istringstream fields(line);
        Seen s;
        std::string text, speaker;
        fields >> s.start >> s.end >> text >> speaker;
        s.text = test::from_hex(text);
        if (!speaker.empty() && speaker != "none") s.speaker = test::from_hex(speaker);
        out.push_back(s);
    }
    return out;
}

TEST(CaptionTools, PythonsReadersSeeOurCues) {
    ScratchDir dir;
    ASSERT_TRUE(write_captions_file(fixture(), dir / "x.srt").has_value());
    ASSERT_TRUE(write_captions_file(fixture(), dir / "x.VTT").has_value());
    const auto srt = read_captions_file(dir / "x.srt");
    const auto vtt = read_captions_file(dir / "x.VTT");
    ASSERT_TRUE(srt.has_value() && vtt.has_value());

    // python3-srt keeps markup in its text: compared as a SubRip reader reads it.
    auto from_srt = python_reads("srt", dir / "x.srt");
    for (auto& s : from_srt) s.text = clean_caption_text(s.text);
    EXPECT_EQ(from_srt, seen(*srt));
    EXPECT_EQ(python_reads("vtt", dir / "x.VTT"), seen(*vtt));
}

}  // namespace
}  // namespace interchange
