// Caption files by name, and what the writers write coming back through the readers.

#include "interchange/caption_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/file_kind.hpp"
#include "interchange/subrip.hpp"
#include "interchange/webvtt.hpp"

namespace interchange {
namespace {

using base::test::mode_of;
using base::test::read_file;
using base::test::ScratchDir;
using base::test::temp_leftovers;
using base::test::write_file;
using test::Captions;
using test::cue;

// The extension is what follows the last dot of the last path component, provided something stands
// before that dot. Trailing slashes and "." components are passed over, so "x.vtt//." gives "vtt",
// while ".vtt" and "a." give none. Letters outside ASCII keep their case, as the last two rows
// show, and an ill-formed byte comes back as U+FFFD.
TEST(FileExtension, LastComponentLowerCased) {
    const std::pair<const char*, const char*> cases[] = {
        {"captions.VTT", "vtt"},   {"a/b/x.vtt", "vtt"},      {"captions.vtt.srt", "srt"},
        {".vtt", ""},              {"a/.vtt", ""},            {"vtt", ""},
        {"a.", ""},                {"..", ""},                {"a/..", ""},
        {".", ""},                 {"/", ""},                 {"", ""},
        {"x.vtt/", "vtt"},         {"x.vtt//.", "vtt"},       {"x.vtt/./", "vtt"},
        {"..vtt", "vtt"},          {"a.b/c", ""},             {"Scene.EDL", "edl"},
        {"b.FCPXMLD", "fcpxmld"},  {"a.xml.bak", "bak"},      {"x.v\xfft", "v\ufffdt"},
        {"x.\u212Atx", "\u212atx"},  // KELVIN SIGN is folded by neither rule into "k" here
        {"x.\u00c9DL", "\u00c9dl"},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(file_extension(path), extension) << path;
}

TEST(CaptionFiles, TheNameDecidesTheFormat) {
    ScratchDir dir;
    const Captions captions = {cue(1000, 2500, "Hello", "Host")};
    // None of these names has the extension "vtt": ".vtt" has no extension at all and
    // "captions.vtt.srt" counts by its last one, so each gets SubRip.
    for (const char* name : {"x.srt", ".vtt", "captions.vtt.srt", "noext", "x.txt"}) {
        ASSERT_TRUE(write_captions_file(captions, dir / name).has_value()) << name;
        EXPECT_EQ(read_file(dir / name), write_subrip(captions)) << name;
        // SubRip has no field for a speaker, so the name returns as the start of the text.
        EXPECT_EQ(read_captions_file(dir / name), (Captions{cue(1000, 2500, "Host: Hello")}));
    }
    // Case does not matter in the extension, and WebVTT's voice span brings the speaker back as
    // its own field.
    for (const char* name : {"captions.VTT", "x.vtt", "x.Vtt"}) {
        ASSERT_TRUE(write_captions_file(captions, dir / name).has_value()) << name;
        EXPECT_EQ(read_file(dir / name), write_webvtt(captions)) << name;
        EXPECT_EQ(read_captions_file(dir / name), captions);
    }
    // A SubRip text under a WebVTT name is not WebVTT.
    write_file(dir / "wrong.vtt", write_subrip(captions));
    EXPECT_EQ(read_captions_file(dir / "wrong.vtt"),
              std::unexpected(std::string("could not parse: not a WebVTT file")));
    write_file(dir / "empty.srt", "\n\n");
    EXPECT_EQ(read_captions_file(dir / "empty.srt"),
              std::unexpected(std::string("could not parse: no captions were found")));
    // Only the prefix is compared, which leaves the rest of the message free to vary.
    const auto missing = read_captions_file(dir / "none.srt");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("file error: ")) << missing.error();
}

TEST(CaptionFiles, WritingReplacesTheFileOrNothing) {
    ScratchDir dir;
    const Captions captions = {cue(0, 1000, "A")};
    std::filesystem::create_directory(dir / "folder.srt");
    EXPECT_EQ(write_captions_file(captions, dir / "folder.srt"),
              std::unexpected(std::string("the target is a folder")));
    write_file(dir / "locked.vtt", "old");
    ::chmod((dir / "locked.vtt").c_str(), 0444);
    EXPECT_EQ(write_captions_file(captions, dir / "locked.vtt"),
              std::unexpected(std::string("the file is read-only")));
    // A refused write must leave the old content in place, not an emptied file.
    EXPECT_EQ(read_file(dir / "locked.vtt"), "old");

    write_file(dir / "target.srt", "old");
    ::chmod((dir / "target.srt").c_str(), 0644);
    // The link holds a relative name, resolved from the link's own folder. Writing has to go
    // through it: replacing the link itself would leave "old" in target.srt and turn link.srt into
    // a regular file.
    std::filesystem::create_symlink("target.srt", dir / "link.srt");
    ASSERT_TRUE(write_captions_file(captions, dir / "link.srt").has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.srt"));
    EXPECT_EQ(read_file(dir / "target.srt"), write_subrip(captions));
    EXPECT_EQ(mode_of(dir / "target.srt"), 0644u);
    // Covers the refused writes as well as the successful one, since they all ran in this folder.
    EXPECT_TRUE(temp_leftovers(dir.path()).empty());
}

// Random captions that each format can hold: times in whole milliseconds below 100 hours with
// the end not before the start, lines with no white space at their ends and no "{\", which
// both readers take as an override. SubRip also leaves out what it reads as markup ("<" and
// entities), and its speakers come back in the text.
class RandomCaptions {
  public:
    explicit RandomCaptions(std::uint32_t seed) : rng_(seed) {}

    // Calls draw from one generator, so the captions depend on the seed and on the order of the
    // calls. The list may be empty, and about one caption in three has a speaker.
    Captions make(bool for_subrip) {
        Captions captions(pick(0, 40));
        for (auto& c : captions) {
            const std::int64_t start = pick(0, 359999999);
            c = cue(start, start + pick(0, 10000), text(for_subrip));
            if (pick(0, 2) == 0) c.speaker = word(for_subrip);
        }
        return captions;
    }

  private:
    // Both bounds can be drawn, so an index into a list needs the list's size minus one as its
    // upper bound.
    std::int64_t pick(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(rng_);
    }
    std::string word(bool for_subrip) {
        // "-->" and ":" look like parts of a timing line or a speaker prefix and must survive as
        // text. No piece holds a backslash, so a "{" cannot grow into an override.
        static const std::vector<std::string> plain = {"a", "Z", "9", "\u00e9", "\u4e2d", "\U0001F3AC",
                                                       "-->", ":", ">", "}", "{", "\"", "'", ","};
        static const std::vector<std::string> marked = {"<", "&", "&amp;", "&lt;", "&nbsp;", "<v x>"};
        std::string w;
        for (std::int64_t i = pick(1, 6); i > 0; --i) {
            // About one piece in four looks like markup, and only for WebVTT, whose writer escapes
            // it.
            if (!for_subrip && pick(0, 3) == 0) {
                w += marked[pick(0, marked.size() - 1)];
            } else {
                w += plain[pick(0, plain.size() - 1)];
            }
        }
        return w;
    }
    std::string text(bool for_subrip) {
        std::string t;
        // Zero lines give an empty text. Each line has at least one word, so no blank line can
        // arise inside a caption and end its cue early.
        for (std::int64_t line = pick(0, 3); line > 0; --line) {
            if (!t.empty()) t += '\n';
            for (std::int64_t i = pick(1, 5); i > 0; --i) {
                // White space goes only before a word, so no line ends in it: the readers drop it
                // there and the comparison would fail.
                if (i < 5 && pick(0, 1) == 0) t += pick(0, 1) ? " " : " \t ";
                t += word(for_subrip);
            }
        }
        return t;
    }

    std::mt19937 rng_;
};

TEST(CaptionFiles, WhatIsWrittenReadsBack) {
    ScratchDir dir;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomCaptions random(seed);
        const Captions vtt = random.make(false);
        ASSERT_TRUE(write_captions_file(vtt, dir / "r.vtt").has_value());
        const auto vtt_back = read_captions_file(dir / "r.vtt");
        // An empty list still writes the header, but reading that back is an error and not an
        // empty list.
        if (vtt.empty()) {
            EXPECT_EQ(vtt_back, std::unexpected(std::string("could not parse: no captions were found")));
        } else {
            ASSERT_TRUE(vtt_back.has_value()) << vtt_back.error();
            ASSERT_EQ(*vtt_back, vtt);
        }

        Captions srt = random.make(true);
        ASSERT_TRUE(write_captions_file(srt, dir / "r.srt").has_value());
        // Runs after the writing, so that the writer has to add the prefix itself. The expected
        // captions then take the form the reader gives: speaker "Host" with "Hello" becomes the
        // text "Host: Hello" and no speaker.
        for (auto& c : srt) {
            if (!c.speaker) continue;
            // The prefix alone loses its space as the line's trailing white space.
            const std::string speaker = *std::exchange(c.speaker, std::nullopt);
            c.text = c.text.empty() ? speaker + ":" : speaker + ": " + c.text;
        }
        const auto srt_back = read_captions_file(dir / "r.srt");
        if (srt.empty()) {
            EXPECT_FALSE(srt_back.has_value());
        } else {
            ASSERT_TRUE(srt_back.has_value()) << srt_back.error();
            ASSERT_EQ(*srt_back, srt);
        }
    }
}

}  // namespace
}  // namespace interchange
