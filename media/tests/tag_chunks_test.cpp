// AIFF chunks, the ID3 tags at the start of any file and the APE tag at its end, checked before
// FFmpeg reads them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "chunk_files.hpp"
#include "media/probe_worker.hpp"

namespace media {
namespace {

using testing::Bytes;
using testing::huge_id3_tag;
using testing::id3_tag;
using testing::write_file;
using testing::operator+;

// The characters alone, without a terminating zero, so a four-letter tag adds exactly four bytes
// to a fixture.
Bytes text(std::string_view t) {
    return Bytes(t.begin(), t.end());
}

// Most significant byte first, the order AIFF uses for its numbers: 42 is appended as 0, 0, 0, 42.
void append_big_endian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// An AIFF chunk declaring `declared` bytes followed by `bytes` and a pad byte after an odd count.
Bytes aiff_chunk(std::string_view tag, const Bytes& bytes, std::uint32_t declared) {
    // `declared` changes just the number written, not the bytes that follow, so a chunk can claim
    // more than the file holds.
    Bytes out = text(tag);
    append_big_endian(out, declared);
    out = out + bytes;
    // The pad byte keeps the next chunk at an even offset and is not counted in the declared size:
    // "abc" declares 3 but takes 4 bytes after its header.
    if (bytes.size() % 2 == 1) out.push_back(0);
    return out;
}
Bytes aiff_chunk(std::string_view tag, const Bytes& bytes) {
    return aiff_chunk(tag, bytes, std::uint32_t(bytes.size()));
}

// A mono 16-bit AIFF form of `chunks`, after its "COMM" chunk; the form's size as declared when
// given, else what it holds.
Bytes aiff(const Bytes& chunks, std::optional<std::uint32_t> form_size = {},
           std::string_view type = "AIFF") {
    // One channel, 10 sample frames, 16 bits, then the rate as an 80-bit float. The exponent
    // 0x400B less the bias 16383 is 12 and the mantissa starting 0xFA stands for 1.953125, so the
    // rate is 1.953125 x 4096 = 8000 Hz.
    const Bytes common{0, 1, 0, 0, 0, 10, 0, 16, 0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0};
    // The form's size counts the type and the chunks but not the eight bytes before them. Type and
    // "COMM" take 4 + 26 = 30 bytes, so the first chunk a test passes in starts at byte 38 of the
    // file.
    const Bytes contents = text(type) + aiff_chunk("COMM", common) + chunks;
    Bytes out = text("FORM");
    append_big_endian(out, form_size.value_or(std::uint32_t(contents.size())));
    return out + contents;
}

// Least significant byte first, the order of APE tags; mixing it up with the AIFF helper would
// turn small sizes into huge ones.
void append_little_endian(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

// An APE tag's item of `key` and `value`, declaring its value's size unless told otherwise.
Bytes ape_item(std::string_view key, const Bytes& value, std::optional<std::uint32_t> declared = {},
               std::uint32_t flags = 0) {
    // Size, flags, key, a zero byte that ends the key, then the value: "Title" with "Tone" takes 4
    // + 4 + 5 + 1 + 4 = 18 bytes.
    Bytes out;
    append_little_endian(out, declared.value_or(std::uint32_t(value.size())));
    append_little_endian(out, flags);
    return out + text(key) + Bytes{0} + value;
}

// An APE tag of `items` with its 32-byte footer; the tag's size and version as given, else what
// it holds and 2000.
Bytes ape_tag(const std::vector<Bytes>& items, std::optional<std::uint32_t> tag_size = {},
              std::uint32_t version = 2000) {
    Bytes body;
    for (const Bytes& item : items) body = body + item;
    Bytes footer = text("APETAGEX");
    append_little_endian(footer, version);
    // The size covers the items and this footer, so a tag of one 18-byte item declares 50.
    append_little_endian(footer, tag_size.value_or(std::uint32_t(body.size() + 32)));
    append_little_endian(footer, std::uint32_t(items.size()));
    // Flags and reserved bytes, left at zero. They bring the footer to 8 + 4 + 4 + 4 + 12 = 32
    // bytes, the length added to the tag's size above.
    footer = footer + Bytes(12, 0);
    return body + footer;
}

// A tenth of a second of AAC in ADTS frames, as ffmpeg writes it.
Bytes adts_sound() {
    // Real frames matter where whole readers are tested: zeros would be refused for not being
    // sound, whatever the tag says.
    std::ifstream in(
        testing::ffmpeg_fixture("sound.aac", "-f lavfi -i sine=d=0.1 -c:a aac -f adts"),
        std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// This wrapper and the two below run one check by itself, so a table row tells what that check
// decides, apart from what a reader makes of the file.
bool aiff_fits(const std::filesystem::path& path) {
    return testing::fits(path, ffmpeg::aiff_chunks_fit);
}
bool leading_tags_fit(const std::filesystem::path& path) {
    return testing::fits(path, ffmpeg::leading_id3_tags_fit);
}
bool ape_tag_fits(const std::filesystem::path& path) {
    return testing::fits(path, ffmpeg::ape_tag_fits);
}

TEST(AiffChunks, ChunksReachedMustFitInTheFile) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    const Bytes sound = aiff_chunk("SSND", Bytes(16));
    // Four bytes of text under a size of 1.73 GB, so the chunk is 12 bytes long in the file.
    const Bytes huge_name = aiff_chunk("NAME", text("Tone"), 1'730'000'000);
    // Sound may run past the end of the file while a text or an ID3 chunk may not. In the row with
    // a form size of 42 the form ends at byte 50, inside the sound chunk at bytes 38 to 62, so the
    // huge text at byte 62 is never reached and the file passes.
    const Case cases[] = {
        {"chunks as declared", aiff(aiff_chunk("NAME", text("Tone")) + sound), true},
        // 50 bytes that make FFmpeg allocate 1.73 GB
        {"a text past the end", aiff(huge_name, 0xFFFFFFF0), false},
        {"a text past the end after the sound", aiff(sound + huge_name), false},
        {"an odd text and its pad byte", aiff(aiff_chunk("ANNO", text("abc")) + sound), true},
        {"sound cut short", aiff(aiff_chunk("SSND", Bytes(16), 1000)), true},
        {"an ID3 chunk that fits", aiff(aiff_chunk("ID3 ", id3_tag(3, 0, {})) + sound), true},
        {"an ID3 chunk holding a tag declaring 256 MB", aiff(aiff_chunk("ID3 ", huge_id3_tag())),
         false},
        {"past the form's declared size, nothing is read", aiff(sound + huge_name, 42), true},
        {"AIFC like AIFF", aiff(huge_name, 0xFFFFFFF0, "AIFC"), false},
        {"not an AIFF file", text("FORMxxxxILBM") + huge_name, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aiff_fits(write_file("chunks.aiff", c.file)), c.fits) << c.name;
    // The check must also be in force in the readers themselves, not just give the right answer
    // when called directly.
    testing::expect_readers_refuse(write_file("huge-name.aiff", aiff(huge_name, 0xFFFFFFF0)));
}

TEST(AiffChunks, AiffFilesOfFfmpegRead) {
    const std::string sound = "-f lavfi -i sine=r=8000:d=0.2 -metadata title=Tone ";
    // Both ways ffmpeg stores the title, as text chunks and as an ID3 chunk, must pass the check
    // and still open, which guards against refusing ordinary files.
    for (const auto& [name, args] :
         {std::pair{"tagged.aiff", sound}, std::pair{"id3.aiff", sound + "-write_id3v2 1"}}) {
        const auto file = testing::ffmpeg_fixture(name, args);
        EXPECT_TRUE(aiff_fits(file)) << name;
        const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_TRUE(probe) << name << ": " << probe.error().debug();
        EXPECT_EQ(probe->audio_tracks.size(), 1u) << name;
    }
}

TEST(LeadingId3, TagsAtTheStartOfAnyFileMustFit) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    // Zeros resemble neither an ID3 header nor an APE footer, so the tags placed before them
    // decide each row.
    const Bytes frames(64, 0);
    const Case cases[] = {
        {"a tag that fits", id3_tag(3, 0, {}) + frames, true},
        {"a tag declaring 256 MB", huge_id3_tag() + frames, false},
        {"a second one", id3_tag(4, 0, {}) + huge_id3_tag() + frames, false},
        {"a version the reader skips", id3_tag(5, 0x0FFFFFFF, {}) + frames, true},
        {"no tag", frames, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leading_tags_fit(write_file("leading.mp3", c.file)), c.fits) << c.name;
    // FFmpeg reads the tag before any demuxer: a movie starting with one is refused too.
    testing::expect_readers_refuse(write_file("huge-tag.mp3", huge_id3_tag() + frames));
    // The `ftyp` box is complete, 4 + 4 + 4 + 4 = 16 bytes as it declares, which leaves the tag in
    // front as the oversized part.
    testing::expect_readers_refuse(write_file(
        "huge-tag.mov", huge_id3_tag() + Bytes{0, 0, 0, 16} + text("ftypisom") + Bytes(4, 0)));
}

TEST(LeadingId3, TagsOfFfmpegFit) {
    const auto file = testing::ffmpeg_fixture(
        "tagged-v4.mp3", "-f lavfi -i sine=r=8000:d=0.2 -metadata title=Tagged -id3v2_version 4");
    EXPECT_TRUE(leading_tags_fit(file));
    // Shows that the file really carries the tag; without one the check above would pass for lack
    // of anything to measure.
    EXPECT_EQ(testing::ffprobe(file)["format.tags.title"], "Tagged");
    const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_TRUE(probe) << probe.error().debug();
    EXPECT_EQ(probe->audio_tracks.size(), 1u);
}

TEST(ApeTags, ItemsOfATagAtTheEndOfAnyFileMustFit) {
    struct Case {
        const char* name;
        Bytes file;
        bool fits;
    };
    const Bytes frames(64, 0);
    const Bytes title = ape_item("Title", text("Tone"));
    // An item declaring 2 GB: FFmpeg's ADTS reader reserves that much for a file of a kilobyte.
    const Bytes huge = ape_item("Title", text("Tone"), 0x7FFFFF00);
    // Flags of 2 mark a binary item, whose value is a file name, a zero byte and then the data.
    // The same oversized claim is tested here because such items are read differently from text.
    const Bytes huge_binary =
        ape_item("Cover Art (Front)", text("cover.bin") + Bytes{0, 1, 2}, 0x7FFFFF00, 2);
    const Case cases[] = {
        {"items that fit", frames + ape_tag({title, ape_item("Artist", text("Someone"))}), true},
        {"a text past the end", frames + ape_tag({huge}), false},
        {"a binary item past the end", frames + ape_tag({huge_binary}), false},
        {"after an item that fits", frames + ape_tag({title, huge}), false},
        // The last item's value followed by the 32-byte footer, and one byte more.
        {"an item up to the end", frames + ape_tag({ape_item("Title", text("Tone"), 36)}), true},
        {"an item one byte past the end", frames + ape_tag({ape_item("Title", text("Tone"), 37)}),
         false},
        {"after a key that is not ASCII, nothing is read",
         frames + ape_tag({ape_item("T\x01tle", {}), huge}), true},
        {"beyond the items counted, nothing is read",
         frames +
             [&] {
                 Bytes tag = ape_tag({title, huge});
                 // The item count starts 16 bytes into the 32-byte footer, after the marker,
                 // version and size, which is 16 bytes before the tag's end. Lowering its first
                 // byte from 2 to 1 leaves the huge item in place but uncounted.
                 tag[tag.size() - 16] = 1;
                 return tag;
             }(),
         true},
        {"a size the reader stops at", frames + ape_tag({ape_item("Title", {}, 0x7FFFFFC0)}), true},
        {"a version the reader skips", frames + ape_tag({huge}, {}, 2001), true},
        {"a tag larger than the file", frames + ape_tag({huge}, 4096), true},
        {"a tag declaring less than its footer", frames + ape_tag({huge}, 16), true},
        {"no tag", frames, true},
        {"a file shorter than a footer", Bytes(20, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ape_tag_fits(write_file("tagged.aac", c.file)), c.fits) << c.name;
    const Bytes sound = adts_sound();
    // The next test reads the same sound with a tag that fits, so together they show that the
    // refusal comes from the item's size.
    testing::expect_readers_refuse(write_file("huge-ape-item.aac", sound + ape_tag({huge})));
}

TEST(ApeTags, TagsThatFitRead) {
    const Bytes sound = adts_sound();
    const auto file = write_file("titled.aac", sound + ape_tag({ape_item("Title", text("Tone"))}));
    EXPECT_TRUE(ape_tag_fits(file));
    // The title must come through as well, which proves that the tag was found and read rather
    // than passed over.
    EXPECT_EQ(testing::ffprobe(file)["format.tags.Title"], "Tone");
    const auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_TRUE(probe) << probe.error().debug();
    EXPECT_EQ(probe->audio_tracks.size(), 1u);
}

}  // namespace
}  // namespace media
