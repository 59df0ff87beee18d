/*
 * Pins down the text rules of the container without touching the disk: which kind or error an
 * entry name gives, which chunks are stored or compressed, how a content hash turns into hex and
 * back, and what each error variant displays. The tests are mostly tables of inputs beside
 * complete expected results, so a changed error message fails as surely as a changed kind. The
 * names and limits fixed here are those that reading a container from a file relies on.
 */
#include "document/container/container_entry.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace document::container {
namespace {

using Kind = ContainerEntry::Kind;

// Sixty-four hex digits make 32 bytes. Each pair "aa" decodes to 0xaa, so kHashBytes below is what
// this text must parse to.
const std::string kHash(64, 'a');
const ContentHash kHashBytes = [] {
    ContentHash h;
    h.fill(0xaa);
    return h;
}();

TEST(ClassifyPartName, NamesClassifyByTheRules) {
    struct Case {
        std::string name;
        std::expected<ContainerEntry, ProjectFileError> result;
    };
    // The defaults serve the kinds that carry nothing more, such as Folder or Manifest. A Part
    // carries its name without folder and ".json", a Chunk the kind after its hash, and an Other
    // its whole name.
    const auto entry = [](Kind kind, std::string text = {}, ContentHash hash = {}) {
        return std::expected<ContainerEntry, ProjectFileError>(
            ContainerEntry{kind, std::move(text), hash});
    };
    const auto damaged = [](std::string message) {
        return std::expected<ContainerEntry, ProjectFileError>(
            std::unexpected(ProjectFileError::damaged(std::move(message))));
    };
    // "media/" is 6 bytes, so 194 more make 200, the longest name accepted; one further "n" is
    // refused.
    const std::string name200 = "media/" + std::string(194, 'n');
    const std::string name201 = name200 + "n";
    // Still 64 digits long, so the capital letter alone is what makes this hash wrong.
    const std::string upper_hash = "A" + std::string(63, 'a');
    // Both sides of each limit are here: part names of 64 and 65 letters, chunk kinds of 16 and
    // 17. A fault in the hash or folder shape quotes the whole entry name, but after a good hash
    // the message quotes just the kind, which is everything after the first dot: "tar.gz", not
    // "gz".
    const Case cases[] = {
        {"mimetype", entry(Kind::Mimetype)},
        {"manifest.json", entry(Kind::Manifest)},
        {"document.json", entry(Kind::Document)},
        {"thumbnail.png", entry(Kind::Thumbnail)},
        {"Manifest.json", entry(Kind::Other, "Manifest.json")},
        {"parts/.json", damaged("part name parts/.json")},
        {"parts/Intro.json", damaged("part name parts/Intro.json")},
        {"parts/intro_2-b.json", entry(Kind::Part, "intro_2-b")},
        {"parts/" + std::string(64, 'p') + ".json", entry(Kind::Part, std::string(64, 'p'))},
        {"parts/" + std::string(65, 'p') + ".json",
         damaged("part name parts/" + std::string(65, 'p') + ".json")},
        {"parts/a.txt", damaged("part name parts/a.txt")},
        {"parts/a", damaged("part name parts/a")},
        {"parts/", entry(Kind::Folder)},
        {"chunks/", entry(Kind::Folder)},
        {"chunks/" + kHash + ".png", entry(Kind::Chunk, "png", kHashBytes)},
        {"chunks/" + upper_hash + ".png", damaged("chunk name chunks/" + upper_hash + ".png")},
        {"chunks/" + kHash.substr(1) + ".png",
         damaged("chunk name chunks/" + kHash.substr(1) + ".png")},
        {"chunks/abc", damaged("chunk name chunks/abc")},
        {"chunks/a/b.png", damaged("chunk name chunks/a/b.png")},
        {"chunks/" + kHash + "." + std::string(16, 'k'),
         entry(Kind::Chunk, std::string(16, 'k'), kHashBytes)},
        {"chunks/" + kHash + "." + std::string(17, 'k'),
         damaged("bad chunk kind " + std::string(17, 'k'))},
        {"chunks/" + kHash + ".", damaged("bad chunk kind ")},
        {"chunks/" + kHash + ".a-b", damaged("bad chunk kind a-b")},
        {"chunks/" + kHash + ".tar.gz", damaged("bad chunk kind tar.gz")},
        {"a b", damaged("entry name a b")},
        {"a:b", damaged("entry name a:b")},
        {"a\\b", damaged("entry name a\\b")},
        {"/a", damaged("entry name /a")},
        {"a//b", damaged("entry name a//b")},
        {"a/./b", damaged("entry name a/./b")},
        {"../a", damaged("entry name ../a")},
        {"a/..", damaged("entry name a/..")},
        {"", damaged("entry name ")},
        {"caf\xc3\xa9", damaged("entry name caf\xc3\xa9")},
        {name201, damaged("entry name " + name201)},
        {name200, entry(Kind::Other, name200)},
        {"media/", entry(Kind::Folder)},
        {"media/clip.mov", entry(Kind::Other, "media/clip.mov")},
        {"chunks", entry(Kind::Other, "chunks")},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_part_name(c.name), c.result) << c.name;
}

// A kind already compressed is stored at either size tried, and "woff2" at 1,000 bytes is well
// above the size limit, so its kind decides. Other kinds switch to Zstd at 256 bytes. Kinds match
// by exact case, so "PNG" counts as an ordinary one.
TEST(ChunkCompression, CompressedKindsAndSmallChunksAreStored) {
    EXPECT_EQ(chunk_compression("png", 10'000'000), base::ZipMethod::Stored);
    EXPECT_EQ(chunk_compression("woff2", 1'000), base::ZipMethod::Stored);
    EXPECT_EQ(chunk_compression("bin", 255), base::ZipMethod::Stored);
    EXPECT_EQ(chunk_compression("bin", 256), base::ZipMethod::Zstd);
    EXPECT_EQ(chunk_compression("PNG", 300), base::ZipMethod::Zstd);
}

TEST(ContentHashText, SixtyFourLowerCaseDigitsBothWays) {
    const ContentHash zeros{};
    EXPECT_EQ(hash_to_hex(zeros), std::string(64, '0'));
    EXPECT_EQ(hash_from_hex(std::string(64, '0')), zeros);
    ContentHash counting;
    // Gives 7, 15, 23 and so on up to 31 * 8 + 7 = 255. All bytes differ, so a swap of bytes or of
    // the two digits in a byte shows up; the first three must read "07", "0f", "17".
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = std::uint8_t(i * 8 + 7);
    EXPECT_EQ(hash_from_hex(hash_to_hex(counting)), counting);
    EXPECT_EQ(hash_display(counting), hash_to_hex(counting));
    EXPECT_EQ(hash_to_hex(counting).substr(0, 6), "070f17");
    // One digit short, one too many, a capital, a letter past "f", a space and nothing at all. The
    // three with a wrong first character keep the length of 64, so the length check can't be what
    // refuses them.
    for (const std::string& bad :
         {std::string(63, '0'), std::string(65, '0'), "F" + std::string(63, '0'),
          "g" + std::string(63, '0'), " " + std::string(63, '0'), std::string()})
        EXPECT_FALSE(hash_from_hex(bad)) << bad;
}

TEST(ProjectFileErrorText, EachVariantShowsItsText) {
    using E = ProjectFileError;
    // An Io error shows the system's message with no prefix, while damaged and limit put their own
    // before the message they are given.
    const std::pair<E, std::string> cases[] = {
        {E{E::Io{base::IoError::custom(ENOENT, "no such file")}}, "no such file"},
        {E{E::NotAContainer{}}, "not a project file"},
        {E{E::WrongFormat{"other", "vantor"}}, "a project file of other, not vantor"},
        {E{E::TooNew{3}}, "needs a newer version (format 3)"},
        {E::damaged("entry name a b"), "damaged: entry name a b"},
        {E::limit("200001 entries"), "over a limit: 200001 entries"},
        {E{E::Migration{1, "no sequences"}}, "could not upgrade from format 1: no sequences"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace document::container
