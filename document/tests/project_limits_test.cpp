// Projects built at every document limit and one past it, read back through read_project.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/project_check.hpp"
#include "document/title_spec.hpp"
#include "project_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;
using base::JsonValue;
using base::Time;
using K = DocumentErrorKind;

// One character that takes four bytes in UTF-8. Rows that count characters use it, so a check that
// counted bytes would already refuse them at a quarter of their limit.
const std::string four_bytes = "\xF0\x9F\x98\x80";

// Here n counts copies, not bytes: repeat(four_bytes, 1000) is 1000 characters and 4000 bytes
// long.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Appends a plausible media item and returns it writable, so that a row can spoil a single
// property. The id comes from raising the timeline's counter first, which keeps ids distinct. The
// width and height rows expect an error about media 6, so they rely on new_project leaving the
// counter at 5.
MediaItem& add_media(Project& p) {
    MediaItem item;
    item.id = ++p.timeline.next_id;
    item.name = "clip.mov";
    item.path = "/media/clip.mov";
    item.width = 1920;
    item.height = 1080;
    auto& list = make_mut(p.timeline.media);
    list.push_back(share(std::move(item)));
    return make_mut(list.back());
}

Keyframe key(Time t, Value v) {
    Keyframe k;
    k.time = t;
    k.value = std::move(v);
    return k;
}

// Needs at least one sequence, since the index is not checked; a new project brings one.
Sequence& first_sequence(Project& p) {
    return make_mut(make_mut(p.timeline.sequences)[0]);
}

// Adds a clip to the first track of the first sequence, so a second call on the same project would
// give it two clips.
ClipBody& one_clip(Project& p) {
    return add_clip(p, track_mut(p, 0, 0));
}

// The returned reference points into the clip's effect list and may dangle once that list grows.
// The rows call this once per project and change the effect at once.
Effect& one_effect(Project& p) {
    ClipBody& c = one_clip(p);
    auto& effects = make_mut(c.effects);
    effects.push_back(Effect{++p.timeline.next_id, "blur.gaussian", true, {}});
    return effects.back();
}

// A sequence holding a clip of the next one, `n` sequences in all.
void nest_chain(Project& p, std::size_t n) {
    // Starts at 1 because the new project already holds one sequence: for n = 33 the loop adds 32.
    for (std::size_t i = 1; i < n; ++i) {
        // The id is taken in a statement of its own. The counter is also an argument of the call
        // below, and raising it inside the argument list would leave the order of the two uses
        // open.
        const uint64_t id = ++p.timeline.next_id;
        make_mut(p.timeline.sequences)
            .push_back(share(Sequence::with_default_tracks(id, p.timeline.next_id, "N", hd())));
    }
    const auto count = p.timeline.sequences->size();
    // Links come after all sequences exist, because a clip needs the id of the sequence that
    // follows. With 33 sequences, indices 0 to 31 get a clip and the last stays empty, so the
    // chain is 33 deep. Writing i + 1 < count avoids the unsigned wrap that count - 1 would have
    // at zero.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const uint64_t inner = (*p.timeline.sequences)[i + 1]->id;
        add_clip(p, track_mut(p, i, 0), SequenceSource{inner});
    }
}

// Title settings whose compact JSON text is `bytes` long.
base::JsonObject title_of_size(std::size_t bytes) {
    // Measures the JSON with an empty pad first, so the key, quotes and comma are already counted,
    // then replaces the pad. The letter p needs no escape, so it adds exactly one byte each time:
    // a base of 300 bytes would get 65236 letters to reach 65536. The size asked for must not be
    // below the base, or the subtraction wraps.
    base::JsonObject fields = write_title_spec(TitleSpec{});
    fields.insert("pad", JsonValue(""));
    const std::size_t base_size = base::write_json(JsonValue(fields)).size();
    fields.insert("pad", JsonValue(std::string(bytes - base_size, 'p')));
    return fields;
}

// One limit with the way to reach it. A row must break nothing but its own limit, or the error
// compared would come from another check.
struct LimitRow {
    const char* what;
    std::size_t limit;
    // Makes the new project hold `n` of the limited thing.
    std::function<void(Project&, std::size_t n)> grow;
    // The error expected at limit + 1, the same from reading and from validating. Some texts
    // contain the number itself, such as 16385 or 100001, so they change with the limit.
    DocumentError past;
    // Reading shortens the thing to its limit, so only the check of an edit refuses it.
    bool repaired_on_read = false;
};

// Built once, on the first call, and returned by reference.
const std::vector<LimitRow>& limit_rows() {
    static const std::vector<LimitRow> rows = {
        {"media items",
         200000,
         [](Project& p, std::size_t n) {
             while (n--) add_media(p);
         },
         {K::Limit, "too many media items or sequences"}},
        {"sequences",
         256,
         [](Project& p, std::size_t n) {
             // The decrement comes first because the new project's own sequence counts: n = 256
             // adds 255. A call with n = 0 would wrap around.
             while (--n)
                 make_mut(p.timeline.sequences)
                     .push_back(share(Sequence::create(++p.timeline.next_id, "S", hd())));
         },
         {K::Limit, "too many media items or sequences"}},
        {"media name bytes",
         65536,
         [](Project& p, std::size_t n) { add_media(p).name = std::string(n, 'm'); },
         {K::Limit, "a media name is too long"}},
        {"media width",
         16384,
         [](Project& p, std::size_t n) { add_media(p).width = uint32_t(n); },
         {K::Damaged, "damaged media data: media 6 has impossible properties"}},
        {"media height",
         16384,
         [](Project& p, std::size_t n) { add_media(p).height = uint32_t(n); },
         {K::Damaged, "damaged media data: media 6 has impossible properties"}},
        {"tracks",
         256,
         [](Project& p, std::size_t n) {
             auto& tracks = make_mut(first_sequence(p).audio_tracks);
             // Starts at 4 for the tracks the sequence already has, the same four that the clips
             // row fills. For n = 256 this adds 252 audio tracks.
             for (std::size_t i = 4; i < n; ++i) {
                 Track t;
                 t.id = ++p.timeline.next_id;
                 t.kind = TrackKind::Audio;
                 tracks.push_back(share(std::move(t)));
             }
         },
         {K::Limit, "too many tracks"}},
        {"frame side",
         16384,
         [](Project& p, std::size_t n) { first_sequence(p).video.width = uint32_t(n); },
         {K::Limit, "16385 x 1080 is larger than 16384 px"}},
        {"frame pixels",
         10000,
         [](Project& p, std::size_t n) {
             // Both sides stay under the 16384 side limit, so the pixel count alone decides: 14000
             // x 10000 is 140,000,000 and accepted, 14000 x 10001 is 140,014,000 and refused.
             first_sequence(p).video.width = 14000;
             first_sequence(p).video.height = uint32_t(n);
         },
         {K::Limit, "14000 x 10001 has too many pixels"}},
        {"captions",
         100000,
         [](Project& p, std::size_t n) {
             // The captions are all equal, so the row also relies on captions at the same time
             // being accepted.
             auto& list = make_mut(first_sequence(p).captions);
             while (n--) list.push_back(share(Caption{Time{}, Time{1, 1}, "c", std::nullopt}));
         },
         {K::Limit, "too many captions or markers"}},
        {"markers",
         100000,
         [](Project& p, std::size_t n) {
             // Unlike captions, markers carry ids, so each takes a fresh one even though they
             // share a time.
             auto& list = make_mut(first_sequence(p).markers);
             while (n--)
                 list.push_back(
                     share(Marker{++p.timeline.next_id, Time{}, Time{}, "m", "", std::nullopt}));
         },
         {K::Limit, "too many captions or markers"}},
        {"clips",
         200000,
         [](Project& p, std::size_t n) {
             // Spreads the clips over four tracks, 50000 on each at the limit, which shows that
             // the total is counted and not one track.
             for (std::size_t i = 0; i < n; ++i) add_clip(p, track_mut(p, 0, i % 4));
         },
         {K::Limit, "too many clips"}},
        {"keyframes",
         100000,
         [](Project& p, std::size_t n) {
             // The times rise with i, so the keys are in order and distinct and their number is
             // the only fault.
             auto& keys = make_mut(one_clip(p).transform).opacity.keys;
             for (std::size_t i = 0; i < n; ++i)
                 keys.push_back(key(Time{int64_t(i), 1000}, Value(50.0)));
         },
         {K::Damaged, "damaged media data: 100001 keyframes on one setting"}},
        {"bins",
         500,
         [](Project& p, std::size_t n) {
             while (n--) p.bins.push_back(Bin{++p.timeline.next_id, "b", {}});
         },
         {K::Limit, "too many bins"}},
        {"bin name characters",
         1000,
         [](Project& p, std::size_t n) {
             // Reading cuts this name to its limit, so at 1001 characters the read succeeds and
             // validate_project alone refuses.
             p.bins.push_back(Bin{++p.timeline.next_id, repeat(four_bytes, n), {}});
         },
         {K::Limit, "a bin name is too long"},
         true},
        {"sequence name characters",
         1000,
         [](Project& p, std::size_t n) { first_sequence(p).name = repeat(four_bytes, n); },
         {K::Limit, "a sequence name is too long"}},
        {"transcript words",
         200000,
         [](Project& p, std::size_t n) {
             // The same three-element word is copied n times; the transcript is plain JSON among
             // the sequence's extras, not a typed field.
             base::JsonArray words(
                 n, JsonValue(base::JsonArray{JsonValue::number(0), JsonValue::number(1),
                                              JsonValue("w")}));
             base::JsonObject t;
             t.insert("words", JsonValue(std::move(words)));
             first_sequence(p).extras.insert("transcript", JsonValue(std::move(t)));
         },
         {K::Limit, "the transcript is too long"}},
        {"effects on a clip",
         32,
         [](Project& p, std::size_t n) {
             ClipBody& c = one_clip(p);
             auto& effects = make_mut(c.effects);
             while (n--) effects.push_back(Effect{++p.timeline.next_id, "fx", true, {}});
         },
         {K::Limit, "too many effects on a clip"}},
        {"clip name characters",
         1000,
         [](Project& p, std::size_t n) { one_clip(p).name = repeat(four_bytes, n); },
         {K::Limit, "a clip name is too long"}},
        {"effect kind bytes",
         64,
         [](Project& p, std::size_t n) { one_effect(p).kind = std::string(n, 'k'); },
         {K::Limit, "an effect has too many settings"}},
        {"effect parameters",
         64,
         [](Project& p, std::size_t n) {
             // The numbered names keep the keys distinct. A repeated name would not be inserted,
             // and the count would fall short.
             auto& params = one_effect(p).params;
             for (std::size_t i = 0; i < n; ++i)
                 params.emplace("p" + std::to_string(i), Param::number(1));
         },
         {K::Limit, "an effect has too many settings"}},
        {"effect setting text bytes",
         2097152,
         [](Project& p, std::size_t n) {
             // The limit covers the value and its keys together, so the text is split between
             // them. Taking n - n / 2 for the second part keeps odd sums exact: 2097153 gives
             // 1048576 and 1048577.
             Param text{Value(std::string(n / 2, 't')), {}};
             text.keys.push_back(key(Time{}, Value(std::string(n - n / 2, 'k'))));
             // A key without text must add nothing to the sum, or the row would be refused at its
             // limit.
             text.keys.push_back(key(Time{1, 1}, Value(true)));
             one_effect(p).params.emplace("text", std::move(text));
         },
         {K::Limit, "an effect setting is too long"}},
        {"title text characters",
         2000,
         [](Project& p, std::size_t n) {
             // A two-byte character, so 2000 characters are 4000 bytes. As with bin names, reading
             // shortens the text.
             add_clip(p, track_mut(p, 0, 0),
                      TitleSource{
                          write_title_spec(TitleSpec::default_with_text(repeat("\xC3\xA9", n)))});
         },
         {K::Limit, "a title is too long"},
         true},
        {"title settings bytes",
         65536,
         [](Project& p, std::size_t n) {
             add_clip(p, track_mut(p, 0, 0), TitleSource{title_of_size(n)});
         },
         {K::Limit, "a title has too many settings"}},
        {"nested sequences", 33, nest_chain, {K::Limit, "sequences are nested too deeply"}},
    };
    return rows;
}

TEST(ProjectLimits, EveryLimitIsAcceptedAndOnePastItRefused) {
    for (const auto& row : limit_rows()) {
        // Each size starts from a fresh project, so nothing carries over from the size before.
        for (const std::size_t n : {row.limit, row.limit + 1}) {
            Project p = new_project();
            row.grow(p, n);
            // The two paths are tested apart: reread goes through reading, which may repair, while
            // validate_project judges the project in memory as it stands.
            const auto read = reread(p);
            const auto checked = validate_project(p);
            if (n == row.limit || row.repaired_on_read) {
                // The streamed text is evaluated only when the expectation fails, so error() is
                // not called on a result that holds a value.
                EXPECT_TRUE(read) << row.what << " " << n << ": " << read.error().display();
            } else {
                ASSERT_FALSE(read) << row.what << " " << n;
                EXPECT_EQ(read.error(), row.past) << row.what;
            }
            if (n == row.limit) {
                EXPECT_TRUE(checked) << row.what << ": " << checked.error().display();
            } else {
                // No exception for repaired rows here: an edit past the limit must be refused even
                // where reading would shorten it.
                ASSERT_FALSE(checked) << row.what;
                EXPECT_EQ(checked.error(), row.past) << row.what;
            }
        }
    }
}

}  // namespace
}  // namespace document
