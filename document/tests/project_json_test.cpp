/*
 * Feeds JSON texts to the project reader and compares the error, the repaired project or the text
 * written from it. Small helpers build the documents, so a case spells out only the part it is
 * about. Some damage is refused with one error, while wrong bins, titles and active ids are
 * repaired. Other tests send projects built in memory through writing and reading, and the last
 * one moves an older layout into the present one.
 */
#include "document/project_json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/title_spec.hpp"
#include "project_fixture.hpp"
#include "test_json.hpp"

namespace document {
namespace {

using namespace document::testing;
using base::JsonValue;

// The smallest sequence used here: it has no tracks, so the only id in it is its own.
std::string seq(uint64_t id) {
    return R"({"id":)" + std::to_string(id) +
           R"(,"name":"S","video":{"width":1920,"height":1080,"rate":"25"},"video_tracks":[],"audio_tracks":[]})";
}
std::string media(uint64_t id) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"m","path":"/m.mov","kind":"video"})";
}

// A document with the given sequences, media and further top-level keys.
std::string document(const std::string& sequences, const std::string& more = "",
                     const std::string& media_list = "", const std::string& timeline_more = "") {
    // The extra texts are pasted in as they are and must start with a comma. The one for the
    // timeline lands after the sequences inside it, the other after the closed timeline at the top
    // level.
    return R"({"timeline":{"media":[)" + media_list + R"(],"sequences":[)" + sequences + "]" +
           timeline_more + "}" + more + "}";
}

std::expected<Project, DocumentError> read(const std::string& text) {
    return read_project(json(text));
}

std::string written(const Project& p) {
    return base::write_json(document_of(p));
}

TEST(ReadProject, RefusesWithOneErrorOfItsKind) {
    // One shared id for all 501 bins is no obstacle to the test: the error expected is the one
    // about their number.
    std::string bins501 = R"(,"bins":[)";
    for (int i = 0; i < 501; ++i) bins501 += (i ? "," : "") + std::string(R"({"id":1,"name":"b"})");
    bins501 += "]";
    using K = DocumentErrorKind;
    struct Case {
        std::string in;
        DocumentError want;
    };
    // The largest id refused here, 9223372036854775807, is 2^63 - 1, and it is refused both as a
    // sequence's id and as the counter. The counter 18446744073709551615 still fits an unsigned
    // 64-bit number and so fails the range rule, whereas -1 already fails as a value. A timeline
    // must be an object, but a bin may also be a list, if it is long enough.
    const std::vector<Case> cases = {
        {"[]", {K::Damaged, "the document is not an object"}},
        {R"("timeline")", {K::Damaged, "the document is not an object"}},
        {R"({"active":1})", {K::Damaged, "no timeline"}},
        {R"({"timeline":null})",
         {K::Damaged, "the timeline: invalid type: unit value, expected struct Project"}},
        {R"({"timeline":[[],[]]})",
         {K::Damaged, "the timeline: invalid type: sequence, expected struct Project"}},
        {R"({"timeline":{"sequences":[]}})", {K::Damaged, "the timeline: missing field `media`"}},
        {R"({"timeline":{"media":[]}})", {K::Damaged, "the timeline: missing field `sequences`"}},
        {R"({"timeline":{"media":[],"sequences":[],"next_id":-1}})",
         {K::Damaged, "the timeline: invalid value: integer `-1`, expected u64"}},
        {document(""), {K::Damaged, "no sequence"}},
        {document(seq(1), R"(,"bins":{})"),
         {K::Damaged, "the bins: invalid type: map, expected a sequence"}},
        {document(seq(1), R"(,"bins":[[1]])"),
         {K::Damaged, "the bins: invalid length 1, expected struct Bin with 3 elements"}},
        {document(seq(1), bins501), {K::Limit, "too many bins"}},
        {document(seq(9223372036854775807u)), {K::Damaged, "ids near the end of the range"}},
        {document(seq(1), "", "", R"(,"next_id":9223372036854775807)"),
         {K::Damaged, "ids near the end of the range"}},
        {document(seq(1), "", "", R"(,"next_id":18446744073709551615)"),
         {K::Damaged, "ids near the end of the range"}},
        {document(seq(1) + "," + seq(1)), {K::Damaged, "two sequences share an id"}},
    };
    for (const auto& c : cases) {
        const auto got = read(c.in);
        // The input is cut to 200 characters because the one with 501 bins would flood the
        // message.
        ASSERT_FALSE(got) << c.in.substr(0, 200);
        EXPECT_EQ(got.error(), c.want) << c.in.substr(0, 200);
    }
}

TEST(ReadProject, RaisesTheCounterToTheLargestIdInUse) {
    struct Case {
        std::string in;
        uint64_t next_id;
    };
    // Sequence 3, media 7 and bin 11 without a counter give 11. A stored counter of 4 is below
    // media 7 and rises to 7, while 40 is above all ids and stays. The id 2^63 - 2 is the largest
    // accepted here. Bins or media that share an id are let through, unlike sequences.
    const std::vector<Case> cases = {
        {document(seq(3), R"(,"bins":[{"id":11,"name":"b"}])", media(7)), 11},
        {document(seq(3), "", media(7), R"(,"next_id":4)"), 7},
        {document(seq(3), "", media(7), R"(,"next_id":40)"), 40},
        {document(seq(9223372036854775806u)), 9223372036854775806u},
        {document(seq(3), R"(,"bins":[{"id":8,"name":"b"},{"id":8,"name":"c"}])",
                  media(7) + "," + media(7)),
         8},
    };
    for (const auto& c : cases) {
        const auto p = read(c.in);
        ASSERT_TRUE(p) << c.in << ": " << p.error().display();
        EXPECT_EQ(p->timeline.next_id, c.next_id) << c.in;
    }
}

TEST(ReadProject, ChoosesTheActiveSequenceOrTheFirst) {
    // The first sequence here is 4. It is chosen when the stored id names no sequence (9), is not
    // a whole unsigned number ("5", -5, 5.0) or is absent; none of these makes reading fail.
    const std::vector<std::pair<std::string, uint64_t>> cases = {
        {R"(,"active":5)", 5},  {R"(,"active":9)", 4},   {R"(,"active":"5")", 4},
        {R"(,"active":-5)", 4}, {R"(,"active":5.0)", 4}, {"", 4},
    };
    for (const auto& [active, want] : cases) {
        const auto p = read(document(seq(4) + "," + seq(5), active));
        ASSERT_TRUE(p) << active;
        EXPECT_EQ(p->active, want) << active;
        EXPECT_NE(written(*p).find(R"("active":)" + std::to_string(want)), std::string::npos);
    }
}

TEST(ReadProject, RepairsTheBins) {
    // One character in two bytes, to tell a limit in characters from one in bytes.
    const std::string e_acute = "\xC3\xA9";
    std::string long_name(1500, 'n');
    std::string wide_name;
    for (int i = 0; i < 1000; ++i) wide_name += e_acute;
    // Bins come in both forms, as objects and as lists of id, name and media. The list for bin 22
    // ends after the name, which leaves its media empty.
    const std::string bins =
        R"(,"bins":[{"id":20,"name":"a","media":[7,7,3,9,9]},{"id":21,"name":"b","media":[7,9,7]},)"
        R"([22,")" +
        long_name + R"("],[23,")" + wide_name + R"(",[9]],{"id":24,"name":"c","x":1}])";
    const auto p = read(document(seq(1), bins, media(7) + "," + media(9)));
    ASSERT_TRUE(p) << p.error().display();
    ASSERT_EQ(p->bins.size(), 5u);
    // From 7,7,3,9,9 the unknown 3 goes, and of equal neighbours one remains.
    EXPECT_EQ(p->bins[0].media, (std::vector<uint64_t>{7, 9}));
    // The second 7 stays, because only repeats directly next to each other are dropped.
    EXPECT_EQ(p->bins[1].media, (std::vector<uint64_t>{7, 9, 7}));
    // 1500 characters are cut to 1000.
    EXPECT_EQ(p->bins[2].name, std::string(1000, 'n'));
    EXPECT_TRUE(p->bins[2].media.empty());
    // 1000 characters in 2000 bytes remain whole, so the limit counts characters.
    EXPECT_EQ(p->bins[3].name, wide_name);
    EXPECT_EQ(p->bins[3].media, (std::vector<uint64_t>{9}));

    // The project has no media at all, so both ids go; the emptied list is still written under its
    // key.
    const auto no_media = read(document(seq(1), R"(,"bins":[{"id":2,"name":"a","media":[7,9]}])"));
    ASSERT_TRUE(no_media);
    EXPECT_TRUE(no_media->bins[0].media.empty());
    EXPECT_NE(written(*no_media).find(R"("bins":[{"id":2,"name":"a","media":[]}])"),
              std::string::npos);
}

TEST(ReadProject, KeepsUnknownKeysInTheirPlaces) {
    const auto p =
        read(R"({"timeline":{"media":[],"sequences":[)" + seq(1) +
             R"(],"later":1,"next_id":1,"z":[true]},"active":1,"bins":[],"x":1,"y":"two"})");
    ASSERT_TRUE(p);
    const std::string out = written(*p);
    // The 29 characters reach up to the timeline's opening brace. Unknown top-level keys are
    // written before the timeline, here y ahead of x although x was read first.
    EXPECT_EQ(out.substr(0, 29), R"({"y":"two","x":1,"timeline":{)");
    // Inside the timeline the unknown keys follow the known ones in the order they were read.
    EXPECT_NE(out.find(R"("next_id":1,"later":1,"z":[true]},"active":1,"bins":[]})"),
              std::string::npos)
        << out;
    EXPECT_EQ(written(new_project()).substr(0, 13), R"({"timeline":{)");
}

TEST(ReadProject, WritingAndReadingAgainGivesAnEqualProject) {
    Project p = new_project();
    // Written from a full title description, so reading has no missing field to fill in and the
    // project can come back equal.
    add_clip(p, track_mut(p, 0, 0),
             TitleSource{write_title_spec(TitleSpec::default_with_text("Hello"))});
    add_clip(p, track_mut(p, 0, 2));
    Sequence::add_marker(p, base::Time{3, 2}, "m");
    // The id comes from the counter, which therefore already covers it; otherwise reading would
    // raise the counter and the projects would differ.
    p.bins.push_back(Bin{++p.timeline.next_id, "Shots", {}});
    p.extras.insert("app", JsonValue("x"));
    const auto back = reread(p);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_TRUE(*back == p);
    EXPECT_EQ(written(*back), written(p));
    // Makes sure the comparison above can fail at all.
    EXPECT_FALSE(*back == new_project());
}

// The result points into the project, which has to outlive it. The first video track must hold a
// title as its first clip; with another source std::get throws.
const base::JsonObject& stored_title(const Project& p) {
    const ClipBody& clip = *p.timeline.sequences->front()->video_tracks->front()->clips[0];
    return std::get<TitleSource>(clip.source).fields;
}

TEST(ReadProject, BringsTitlesUpToDate) {
    // The default settings expected after the stored keys. 0.6000000238418579 is 0.6 as a float,
    // written with the digits of a double.
    const std::string rest =
        R"("bold":true,"italic":false,"color":[1.0,1.0,1.0,1.0],"align":"center","tracking":0.0,"x":0.5,"y":0.5,)"
        R"("shadow":true,"outline":0.0,"outline_color":[0.0,0.0,0.0,1.0],"boxed":false,)"
        R"("box_color":[0.0,0.0,0.0,0.6000000238418579],"enter":"fade","exit":"fade","motion_seconds":0.5,"roll":false)";
    Project p = new_project();
    add_clip(p, track_mut(p, 0, 0),
             TitleSource{*json(R"({"custom":1,"size":2000,"text":"Hi"})").as_object()});
    const auto back = reread(p);
    ASSERT_TRUE(back) << back.error().display();
    // Stored keys keep their places, the unknown one included, and missing ones are added behind
    // them. The size 2000 is brought down to 1000.
    EXPECT_EQ(base::write_json(JsonValue(stored_title(*back))),
              R"({"custom":1,"size":1000.0,"text":"Hi","font":"Helvetica Neue",)" + rest + "}");
}

// A mistyped setting takes its default value in its place; the text, shortened as any title's
// text, and the other keys stay.
TEST(ReadProject, RepairsOnlyTheMistypedKeyOfATitle) {
    struct Case {
        std::string key, stored, repaired;
    };
    // Values that come close do not count: 1 is not true, a colour needs four parts and "Left"
    // with a capital is no alignment.
    const std::vector<Case> cases = {
        {"size", R"("big")", "96.0"},
        {"bold", "1", "true"},
        {"color", R"("#fff")", "[1.0,1.0,1.0,1.0]"},
        {"box_color", "[0,0,0]", "[0.0,0.0,0.0,0.6000000238418579]"},
        {"align", R"("Left")", R"("center")"},
        {"exit", R"({"zoom":1})", R"("fade")"},
        {"shadow", "null", "true"},
        {"font", "[]", R"("Helvetica Neue")"},
        {"template", "false", R"("")"},
        {"text", "5", R"("")"},
    };
    // One character more than the 2000 that the title's text keeps.
    const std::string long_text(2001, 'a');
    for (const auto& c : cases) {
        Project p = new_project();
        // In the case for the text this key appears twice; the later value, 5, is the one
        // repaired, so the long text is gone and the result is empty.
        const std::string stored = R"({"custom":1,"text":")" + long_text + R"(","italic":true,")" +
                                   c.key + R"(":)" + c.stored + "}";
        // The object is copied out of the parsed value within this statement, before that
        // temporary ends.
        add_clip(p, track_mut(p, 0, 0), TitleSource{*json(stored).as_object()});
        const auto back = reread(p);
        ASSERT_TRUE(back) << c.key << ": " << back.error().display();
        const base::JsonObject& fields = stored_title(*back);
        EXPECT_EQ(base::write_json(*fields.find(c.key)), c.repaired) << c.key;
        EXPECT_EQ(base::write_json(*fields.find("custom")), "1") << c.key;
        EXPECT_EQ(base::write_json(*fields.find("italic")), "true") << c.key;
        // The text of 'a's as the title's readers see it.
        EXPECT_EQ(read_title_spec(fields).text.size(), c.key == "text" ? 0u : 2000u) << c.key;
    }
}

// Records kept as JSON inside their holders travel through opening and saving untouched, also
// when one of their elements cannot be read.
TEST(ReadProject, KeepsUnreadableChainsAndTranscriptsAsStored) {
    Project p = new_project();
    // The second effect has an unknown name and the third is a list instead of an object; the
    // words below likewise contain an entry without its text.
    const std::string chain = R"([{"effect":"gain","db":-3},{"effect":"fuzz"},["reverb"]])";
    const std::string words = R"({"language":"en","words":[[0,1,"a"],[1,2],[2,3,"c"]]})";
    // Two video tracks come first, so index 2 is the first audio track, where the result is looked
    // up below.
    track_mut(p, 0, 2).extras.insert("effects", json(chain));
    make_mut(make_mut(p.timeline.sequences)[0]).extras.insert("transcript", json(words));
    const auto back = reread(p);
    ASSERT_TRUE(back) << back.error().display();
    const Sequence& s = *back->timeline.sequences->front();
    EXPECT_EQ(base::write_json(*s.extras.find("transcript")), words);
    EXPECT_EQ(base::write_json(*s.audio_tracks->front()->extras.find("effects")), chain);
}

TEST(ReadProject, LeavesItsArgumentUnchanged) {
    // Contains what reading would alter, an unknown key and a bin with media that does not exist,
    // so changes made in place would show.
    const JsonValue in =
        json(document(seq(1), R"(,"x":1,"bins":[{"id":2,"name":"a","media":[7,7]}])"));
    const std::string before = base::write_json(in);
    ASSERT_TRUE(read_project(in));
    EXPECT_EQ(base::write_json(in), before);
}

TEST(WriteProjectValue, APathThatIsNotTextFails) {
    Project p = new_project();
    MediaItem item;
    item.id = 6;
    item.name = "bad";
    // The byte FF cannot occur in UTF-8. JSON text cannot carry such a path, so writing reports an
    // error and gives no document.
    item.path = std::string("/media/\xFF.mov");
    make_mut(p.timeline.media).push_back(share(std::move(item)));
    const auto out = write_project_value(p);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error(), "path contains invalid UTF-8 characters");
}

TEST(UpgradeDocumentV1, MovesTheTimelineUnderItsKey) {
    // The old layout has media, sequences and counter at the top level. The upgrade wraps them
    // unchanged and takes the first sequence's id as the active one.
    const std::string old = R"({"media":[],"sequences":[{"id":3,"name":"x"}],"next_id":3})";
    const auto up = upgrade_document_v1(json(old));
    ASSERT_TRUE(up);
    EXPECT_EQ(base::write_json(*up), R"({"timeline":)" + old + R"(,"active":3,"bins":[]})");
    // The id is copied without a look at its type, and the absent media list is not reported
    // either; the upgrade only needs a first sequence with an id.
    EXPECT_EQ(base::write_json(*upgrade_document_v1(json(R"({"sequences":[{"id":"s"}]})"))),
              R"({"timeline":{"sequences":[{"id":"s"}]},"active":"s","bins":[]})");
    // An empty, absent or mistyped list, a first sequence that is no object or has no id, and a
    // document that is no object all end in the same error.
    for (const std::string bad :
         {R"({"sequences":[]})", R"({"media":[]})", R"([])", R"({"sequences":[[3]]})",
          R"({"sequences":{"id":3}})", R"({"sequences":[{"name":"x"}]})"}) {
        const auto r = upgrade_document_v1(json(bad));
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error(), "the project has no sequence");
    }
}

}  // namespace
}  // namespace document
