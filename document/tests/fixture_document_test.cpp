// A fixture that uses every record, the array forms, tags in any position and unknown keys is
// read and written back to a golden text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "document/project_timeline.hpp"

namespace document {
namespace {

std::string file_text(const std::string& name) {
    // Binary mode keeps the bytes as they are on every platform, so the golden comparison also
    // covers line endings. A file that does not open gives an empty text.
    std::ifstream in(std::string(LUMORA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Timeline {
    ProjectTimeline timeline;
    std::vector<Bin> bins;
};

// Takes for granted that the root is an object with the keys media, sequences and bins. The first
// list that fails ends the read, and its key is put before the reader's error.
ReadResult<Timeline> read_fixture(const base::JsonValue& v) {
    const base::JsonObject& o = *v.as_object();
    Timeline t;
    auto media = read_shared_list<MediaItem>(*o.find("media"), read_media_item);
    if (!media) return std::unexpected("media: " + media.error());
    auto sequences = read_shared_list<Sequence>(*o.find("sequences"), read_sequence);
    if (!sequences) return std::unexpected("sequences: " + sequences.error());
    auto bins = read_list<Bin>(*o.find("bins"), read_bin);
    if (!bins) return std::unexpected("bins: " + bins.error());
    t.timeline.media = *media;
    t.timeline.sequences = *sequences;
    t.bins = *bins;
    return t;
}

std::string write_fixture(const Timeline& t) {
    base::JsonObject o;
    o.insert("media", *write_media_list(t.timeline.media));
    base::JsonArray sequences;
    for (const auto& s : *t.timeline.sequences) sequences.push_back(write_sequence(*s));
    o.insert("sequences", base::JsonValue(std::move(sequences)));
    base::JsonArray bins;
    for (const auto& b : t.bins) bins.push_back(write_bin(b));
    o.insert("bins", base::JsonValue(std::move(bins)));
    // The pretty style and the added newline are part of the golden text, so changing either one
    // fails the comparison.
    return base::write_json(base::JsonValue(std::move(o)), base::JsonStyle::Pretty) + "\n";
}

TEST(FixtureDocument, ReadsAndWritesBackToTheGoldenText) {
    const auto parsed = base::parse_json_value(file_text("fixture_timeline.json"));
    ASSERT_TRUE(parsed.has_value()) << parsed.error().text();
    const auto first = read_fixture(*parsed);
    ASSERT_TRUE(first.has_value()) << first.error();
    // Input and golden text are separate files, so writing may normalise what was read. Only the
    // second pass has to reproduce its own input exactly.
    const std::string written = write_fixture(*first);
    EXPECT_EQ(written, file_text("fixture_timeline.golden.json"));

    // The written text reads back to equal records and the same text.
    const auto again = read_fixture(*base::parse_json_value(written));
    ASSERT_TRUE(again.has_value()) << again.error();
    // Comparing the records catches a field that the reader fills and the writer leaves out, which
    // two equal texts would not show.
    EXPECT_TRUE(first->timeline.eq(again->timeline));
    EXPECT_EQ(first->bins, again->bins);
    EXPECT_EQ(write_fixture(*again), written);
}

}  // namespace
}  // namespace document
