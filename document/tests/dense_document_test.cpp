// Project documents and journal states far denser than any this program writes, read through the
// open and recovery paths under a ceiling on the address space: refused as too large, with the
// open error's text, before their parse takes a multiple of their size. The program's own
// projects, random and large, keep within half the budget of their size and open again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <random>

#include "base/json_parse.hpp"
#include "base/json_scan.hpp"
#include "base/testing/address_sanitizer.hpp"
#include "base/testing/limited_child.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/zip_writer.hpp"
#include "document/container/container_read.hpp"
#include "document/container/parts_read.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_json_read.hpp"
#include "document/container/project_open_error.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/recovery/journal_read.hpp"
#include "document/transcript.hpp"
#include "project_fixture.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;
using Random = std::mt19937_64;

// The document text of each dense case: its parse would take gigabytes.
constexpr std::size_t kDenseText = std::size_t{16} << 20;
// What the open may take beyond the address space in use: a few times the text.
constexpr std::uint64_t kCeiling = 4 * kDenseText;

// Units made by `unit` between `open` and `close`, separated by commas, to about kDenseText
// bytes. Their random digits and letters keep the text from packing past the container's ratio.
template <class Unit>
std::string repeated(char open, Unit unit, char close, std::size_t size) {
    std::string text(1, open);
    text.reserve(size + 256);
    // The size is checked before each unit, so the text ends up at or a little over `size`; the
    // reserve leaves room for that. `size` must be at least 2, or no unit is added and the closing
    // character overwrites the opening one.
    while (text.size() < size) {
        unit(text);
        text += ',';
    }
    // Turns the last comma into the closing bracket, so "[4,7," becomes "[4,7]" and the text is
    // valid JSON.
    text.back() = close;
    return text;
}

struct DenseCase {
    const char* what;
    std::string text;
};

// Each text is valid JSON with many values for its bytes, so what refuses it must be the memory
// estimate and not a syntax error. The fixed seed gives the same texts on every run.
std::vector<DenseCase> dense_cases(std::size_t size = kDenseText) {
    Random random(0x5eed'0090);
    const auto digit = [&](std::string& text) { text += char('0' + random() % 10); };
    // Makes members such as "":7, five bytes each with the comma. They all repeat one key, which
    // is still plain JSON syntax.
    const auto member = [&](std::string& text) {
        text += R"("":)";
        digit(text);
    };
    // With the outer bracket this makes kJsonDepth - 1 arrays inside each other, so the text stays
    // within the depth limit and can't be refused for its nesting.
    const auto deep = [&](std::string& text) {
        text.append(base::kJsonDepth - 2, '[');
        digit(text);
        text.append(base::kJsonDepth - 2, ']');
    };
    // Sixteen random letters, then eight single digits, so that costly strings and cheap numbers
    // mix in one array.
    const auto long_string = [&](std::string& text) {
        text += '"';
        for (int i = 0; i < 16; ++i) text += char('a' + random() % 26);
        text += '"';
        for (int i = 0; i < 8; ++i) {
            text += ',';
            digit(text);
        }
    };
    // Elements in braces are evaluated in order, so the shared generator is drawn from in the same
    // sequence each time.
    return {
        {"tiny values", repeated('[', digit, ']', size)},
        {"members with empty keys", repeated('{', member, '}', size)},
        {"arrays nesting to the depth limit", repeated('[', deep, ']', size)},
        {"long strings among tiny values", repeated('[', long_string, ']', size)},
    };
}

std::string entry_text(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A project file whose "document.json" is `document`, beside the manifest of a saved project or
// else `manifest`.
void write_with_document(const fs::path& path, std::string_view document,
                         std::optional<std::string_view> manifest = {}) {
    // Starts from a project saved the normal way, so the mimetype and the manifest are genuine and
    // the replaced entry is the one thing unusual about the file.
    const auto data = write_project_value(testing::new_project(), {});
    ASSERT_TRUE(data);
    ASSERT_TRUE(write_project_file(path, *data, false));
    const auto entries = read_container(path);
    ASSERT_TRUE(entries) << entries.error().display();
    // Empties the file that was just read. The entries kept from it are already in memory, so they
    // can be written back.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    base::ZipWriter zip(fd);
    // First and stored, or the reader would turn the file away before it reached the document.
    ASSERT_TRUE(zip.add("mimetype", entry_text(*entries->mimetype), base::ZipMethod::Stored));
    // When the saved manifest is used, its text is a temporary that lives until the end of this
    // statement, long enough for the add.
    ASSERT_TRUE(zip.add("manifest.json", manifest ? *manifest : entry_text(*entries->manifest),
                        base::ZipMethod::Deflate));
    ASSERT_TRUE(zip.add("document.json", document, base::ZipMethod::Deflate));
    ASSERT_TRUE(zip.finish());
    ::close(fd);
}

// Taken from the error type itself, so the tests follow its wording and check only that the kind
// is TooLarge.
std::string too_large() {
    return DocumentOpenError{DocumentOpenError::Kind::TooLarge, {}}.message();
}

// A journal folder whose state holds `document`.
void write_journal_with_document(const fs::path& folder, std::string_view document) {
    // The document is spliced in as raw text and never parsed here. The stream closes at the end
    // of the statement, so the state is complete when the journal is read.
    std::ofstream(folder / "state.json") << R"({"manifest":{},"document":)" << document << "}";
}

// Checks the two places that refuse by density, with the internal error texts. The container must
// still read well, since it unpacks the entries without parsing them; the refusal belongs to
// read_project_parts. A journal is measured as a whole state, so its message names the state and
// not the document.
TEST(DenseDocuments, AreRefusedBeforeTheyAreParsed) {
    for (const DenseCase& c : dense_cases()) {
        SCOPED_TRACE(c.what);
        base::test::ScratchDir dir;
        write_with_document(dir / "dense.vproj", c.text);
        auto entries = read_container(dir / "dense.vproj");
        ASSERT_TRUE(entries) << entries.error().display();
        const auto parts = read_project_parts(std::move(*entries), true);
        ASSERT_FALSE(parts);
        EXPECT_EQ(parts.error().display(),
                  "over a limit: document takes more memory than its size allows");
        write_journal_with_document(dir.path(), c.text);
        const auto journal = read_autosave_journal(dir.path());
        ASSERT_FALSE(journal);
        EXPECT_EQ(journal.error().display(),
                  "over a limit: journal state takes more memory than its size allows");
    }
}

TEST(DenseDocuments, OpenAndRecoveryRefuseThemAsTooLargeUnderAMemoryCeiling) {
    if (LUMORA_TEST_ADDRESS_SANITIZER) GTEST_SKIP() << "the sanitizer reserves address space";
    for (const DenseCase& c : dense_cases()) {
        SCOPED_TRACE(c.what);
        base::test::ScratchDir dir;
        const fs::path path = dir / "dense.vproj";
        write_with_document(path, c.text);
        write_journal_with_document(dir.path(), c.text);
        // The files are made beforehand, so only the reading runs under the ceiling of 64 MiB,
        // four times the 16 MiB text. A parse taking gigabytes couldn't finish there. Both
        // outcomes are joined into one string because that is what the limited run hands back.
        const std::string read = base::test::run_limited(kCeiling, [&] {
            auto opened = read_project_file(path);
            auto journal = read_autosave_journal(dir.path());
            // Opening already gives the error meant for the user. The journal gives the
            // container's error, which has to be classified first to arrive at the same text.
            return (opened ? std::string("opened") : opened.error().message()) + "\n" +
                   (journal ? std::string("recovered")
                            : classify_project_open_error(journal.error()).message());
        });
        EXPECT_EQ(read, too_large() + "\n" + too_large());
    }
}

// A manifest as dense as the documents, a quarter of their size to keep within its entry's limit.
TEST(DenseDocuments, ADenseManifestIsRefusedBeforeItIsParsed) {
    for (const DenseCase& c : dense_cases(kDenseText / 4)) {
        SCOPED_TRACE(c.what);
        base::test::ScratchDir dir;
        const fs::path path = dir / "dense.vproj";
        // The document is an empty object, so the density is all in the manifest, and the error
        // has to name that.
        write_with_document(path, "{}", c.text);
        auto entries = read_container(path);
        ASSERT_TRUE(entries) << entries.error().display();
        const auto parts = read_project_parts(std::move(*entries), true);
        ASSERT_FALSE(parts);
        EXPECT_EQ(parts.error().display(),
                  "over a limit: manifest takes more memory than its size allows");
        // Skips just the part under the ceiling; the check above still runs with the sanitizer.
        if (LUMORA_TEST_ADDRESS_SANITIZER) continue;  // the sanitizer reserves address space
        const std::string read = base::test::run_limited(kCeiling, [&] {
            auto opened = read_project_file(path);
            return opened ? std::string("opened") : opened.error().message();
        });
        EXPECT_EQ(read, too_large());
    }
}

TEST(DenseDocuments, AnOrdinaryTextLargerThanHalfTheMemoryLeftIsRefused) {
    if (LUMORA_TEST_ADDRESS_SANITIZER) GTEST_SKIP() << "the sanitizer reserves address space";
    // Strings as long as a clip name, a density well within the budget: parsed, they take
    // several times the text, more than half of what the ceiling leaves the process.
    constexpr std::uint64_t headroom = std::uint64_t{64} << 20;
    // An eighth of the whole ceiling, which is what the process uses now plus the headroom. With
    // 64 MiB in use that is 128 / 8 = 16 MiB of text. Scaling it this way keeps the parse too big
    // for the memory left, however much the test program itself occupies.
    const std::uint64_t size = (base::test::address_space_in_use() + headroom) / 8;
    std::string text = "[";
    while (text.size() < size) text += R"("Interview take 12",)";
    text.back() = ']';
    const std::uint64_t peak =
        base::json_parse_peak_bytes(base::json_tally(text, base::kJsonDepth));
    // The text must pass the density budget. Otherwise it would be refused for taking more than
    // its size allows, and the check against the memory left would go untested.
    ASSERT_LE(peak, project_json_budget(text.size()));
    const std::string read = base::test::run_limited(headroom, [&] {
        auto value =
            read_project_json(text, "document", base::DuplicateKeys::KeepLast, base::kJsonDepth);
        return value ? std::string("parsed") : value.error().display();
    });
    // Differs from the density message: here the text is ordinary and it is the process that lacks
    // room.
    EXPECT_EQ(read, "over a limit: document does not fit in memory");
}

// Projects as this program builds them: media clips with keyframed transforms and effects,
// titles, markers with notes, captions and a transcript, in one or more sequences.
Project own_project(Random& random, std::size_t clips, std::size_t keys, std::size_t words) {
    // `keys` is the most keyframes a media clip may get, while `clips` and `words` are exact. One
    // media item, and a random number of markers and captions, are added even when all three are
    // zero.
    Project p = testing::new_project();
    MediaItem item;
    item.id = ++p.timeline.next_id;
    item.name = "Interview take " + std::to_string(random() % 100);
    item.path = "/home/user/Videos/" + item.name + ".mov";
    item.duration = base::Time{3600, 1};
    item.width = 1920;
    item.height = 1080;
    make_mut(p.timeline.media).push_back(share(std::move(item)));
    // next_id holds the last id handed out, which is still the media item's. It has to be read
    // before the clips and effects below take further ids.
    const std::uint64_t media = p.timeline.next_id;
    for (std::size_t i = 0; i < clips; ++i) {
        Track& track = testing::track_mut(p, 0, random() % 4);
        // Of the four outcomes, 0 gives a title, 1 a colour and both others a media clip, so about
        // half the clips carry keyframes and perhaps an effect.
        switch (random() % 4) {
            case 0: {
                base::JsonObject fields;
                fields.insert("text", "Chapter " + std::to_string(i));
                fields.insert("size", base::JsonValue::number(72));
                testing::add_clip(p, track, TitleSource{std::move(fields)});
                break;
            }
            case 1:
                testing::add_clip(p, track, ColorSource{Rgba{0.5f, 0.25f, 1, 1}});
                break;
            default: {
                ClipBody& clip = testing::add_clip(p, track, MediaSource{media});
                clip.name = "Clip " + std::to_string(i);
                Transform& transform = make_mut(clip.transform);
                // The count is drawn once, in the initializer; drawn in the condition it would
                // change at every step. It runs from 0 to `keys` inclusive, and with `keys` 0 the
                // remainder by 1 is 0, so there are none.
                for (std::size_t k = 0, n = random() % (keys + 1); k < n; ++k) {
                    Keyframe key;
                    // Key k lies at k/25 of a second, so the times are distinct and already
                    // ascending.
                    key.time = base::Time{std::int64_t(k), 25};
                    key.value = double(random() % 101);
                    transform.opacity.keys.push_back(key);
                }
                if (random() % 2) {
                    Effect effect;
                    effect.id = ++p.timeline.next_id;
                    effect.kind = "blur.gaussian";
                    effect.params.emplace("radius", Param::number(double(random() % 50)));
                    effect.params.emplace("centre", Param::point(0.5, 0.5));
                    make_mut(clip.effects).push_back(std::move(effect));
                }
            }
        }
    }
    Sequence& s = make_mut(make_mut(p.timeline.sequences)[0]);
    // Up to 199 markers and as many captions. Caption i runs from second i to i + 1, so neighbours
    // meet without overlapping.
    for (std::size_t i = 0, n = random() % 200; i < n; ++i) {
        Marker marker;
        marker.id = ++p.timeline.next_id;
        marker.time = base::Time{std::int64_t(i), 1};
        marker.name = "M" + std::to_string(i);
        make_mut(s.markers).push_back(share(std::move(marker)));
        Caption caption;
        caption.start = base::Time{std::int64_t(i), 1};
        caption.end = base::Time{std::int64_t(i) + 1, 1};
        // A single letter keeps the text small next to the caption's fields, which makes for much
        // structure in few bytes, the harder case for the budget.
        caption.text = "a";
        make_mut(s.captions).push_back(share(std::move(caption)));
    }
    Transcript transcript;
    transcript.language = "en";
    for (std::size_t i = 0; i < words; ++i)
        transcript.words.push_back(SpokenWord{double(i) / 4, double(i) / 4 + 0.25, " a"});
    // Goes into the sequence inside `p`, so it must come before the return. Word i spans i/4 to
    // i/4 + 0.25 seconds, each starting where the last one ended.
    write_transcript(transcript, s);
    return p;
}

struct OwnCase {
    const char* what;
    std::size_t clips, keys, words;
};

// Guards the other side of the budget: tightening it to catch dense texts must not lock users out
// of their own projects. A change that makes saved documents denser fails here first, while half
// the budget is still left.
TEST(OwnDocumentsBudget, SavedProjectsTakeAtMostHalfTheirBudgetAndOpen) {
    const OwnCase cases[] = {
        {"an empty project", 0, 0, 0},
        {"200 clips", 200, 4, 0},
        {"200 clips with many keys", 200, 400, 0},
        {"the longest transcript", 10, 0, max_transcript_words},
        {"20,000 clips", 20000, 8, 2000},
    };
    // One generator runs through all cases, so the three rounds of a case differ from each other,
    // yet a failing round comes back on the next run.
    Random random(0x5eed'0090);
    for (const OwnCase& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            const Project project = own_project(random, c.clips, c.keys, c.words);
            const auto data = write_project_value(project, {});
            ASSERT_TRUE(data);
            // The budget goes by the length of the JSON text, so the document is written out here
            // to be measured the way a reader would.
            const std::string text = write_part_json(data->document);
            const std::uint64_t peak =
                base::json_parse_peak_bytes(base::json_tally(text, base::kJsonDepth));
            std::cout << c.what << ": " << double(peak) / double(text.size())
                      << " bytes of parse a byte of text\n";
            // Twice the peak must fit: a document estimated at 10 MiB of parse needs a budget of
            // at least 20 MiB.
            EXPECT_LE(2 * peak, project_json_budget(text.size()));
            base::test::ScratchDir dir;
            ASSERT_TRUE(write_project_file(dir / "own.vproj", *data, false));
            // Also takes the project through the real file, where the container's limits on
            // entries and packing apply as well as the memory budget.
            const auto opened = read_project_file(dir / "own.vproj");
            EXPECT_TRUE(opened) << opened.error().message();
        }
    }
}

}  // namespace
}  // namespace document::container
