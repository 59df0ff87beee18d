/*
 * Checks how media items and bins are read from JSON, written back and compared. Most cases run a
 * text through reader and writer and compare the result, which covers defaults, key order and
 * normalised values at once; tables of bad input pin the error texts. The last test covers
 * equality, where paths count by their components and not by their spelling.
 */
#include "document/media_item.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

// Spells out the hash of an item without a fingerprint, and serves as a valid hash in the error
// cases.
const std::string zeros(64, '0');
// The four required fields, without braces, so a case can put more fields before or after them.
const std::string minimal = R"("id":1,"name":"clip.mov","path":"/m/clip.mov","kind":"video")";

// A failed write is reported as a test failure and gives an empty text, so the result is never
// taken from an error.
std::string written(const MediaItem& m) {
    const auto v = write_media_item(m);
    EXPECT_TRUE(v.has_value());
    return v ? base::write_json(*v) : std::string();
}

std::string round_trip_item(const std::string& text) {
    const auto m = read_media_item(json(text));
    EXPECT_TRUE(m.has_value()) << text << ": " << (m ? std::string() : m.error());
    return m ? written(*m) : std::string();
}

TEST(MediaItemJson, ReadsWithDefaultsAndWritesInOrder) {
    // Kept apart from `fp` because `relative`, when present, is written between the two.
    const std::string head = R"({"id":1,"name":"clip.mov","path":"/m/clip.mov",)";
    const std::string fp = R"("fingerprint":{"size":0,"modified_ns":0,"hash":")" + zeros + R"("},)";
    // Optional fields given as null are the same as absent ones and are not written. The rate
    // "29.97" becomes the exact 30000/1001. Unknown keys move to the end in their own order, even
    // `note`, which came first in the text. A fingerprint may be an array, and its hash comes out
    // in lower case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{" + minimal + "}",
         head + fp + R"("kind":"video","duration":"0","width":0,"height":0,"audio_channels":0})"},
        {"{" + minimal + R"(,"relative":null,"proxy":null,"rate":null})",
         head + fp + R"("kind":"video","duration":"0","width":0,"height":0,"audio_channels":0})"},
        {std::string(R"({"note":"n",)") + minimal +
             R"(,"rate":"29.97","proxy":"p.mov","relative":"c.mov","z":2.50,"duration":"10"})",
         head + R"("relative":"c.mov",)" + fp +
             R"("kind":"video","duration":"10","rate":"30000/1001","width":0,"height":0,"audio_channels":0,"proxy":"p.mov","note":"n","z":2.5})"},
        {R"({"id":0,"name":"a","path":"/a","kind":{"audio":null},"fingerprint":[5,-5,")" +
             std::string(64, 'A') + R"("]})",
         R"({"id":0,"name":"a","path":"/a","fingerprint":{"size":5,"modified_ns":-5,"hash":")" +
             std::string(64, 'a') +
             R"("},"kind":"audio","duration":"0","width":0,"height":0,"audio_channels":0})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(round_trip_item(in), out) << in;
}

TEST(MediaItemJson, RefusesWithTheReadingTexts) {
    // Adds the field after the minimal ones, so `path`, `kind` and the like occur twice. The later
    // value is the one that has to raise the error.
    const auto with = [&](const std::string& more) { return "{" + minimal + "," + more + "}"; };
    const auto hash = [](const std::string& h) {
        return R"("fingerprint":{"size":1,"modified_ns":1,"hash":")" + h + R"("})";
    };
    // The length of a hash is checked before its digits: 62 zeros and a two-byte letter make 64
    // bytes but only 63 characters and fail on length, while 63 zeros and a `g` fail on the digit.
    // A fingerprint may be left out, but one that is given needs all three fields and cannot be
    // null. An item itself is refused as an array.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name":"a","path":"/a","kind":"video"})", "missing field `id`"},
        {R"({"id":1,"path":"/a","kind":"video"})", "missing field `name`"},
        {R"({"id":1,"name":"a","kind":"video"})", "missing field `path`"},
        {R"({"id":1,"name":"a","path":"/a"})", "missing field `kind`"},
        {R"([1,"a","/a","video"])", "invalid type: sequence, expected struct MediaItem"},
        {with(R"("path":5)"), "invalid type: integer `5`, expected path string"},
        {with(R"("proxy":false)"), "invalid type: boolean `false`, expected path string"},
        {with(R"("kind":"Video")"),
         "unknown variant `Video`, expected one of `video`, `audio`, `image`"},
        {with(R"("kind":[])"), "invalid type: sequence, expected string or map"},
        {with(R"("kind":{"video":null,"audio":null})"),
         "invalid value: map, expected map with a single key"},
        {with(R"("width":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
        {with(R"("width":-1)"), "invalid value: integer `-1`, expected u32"},
        {with(R"("width":1.5)"), "invalid type: floating point `1.5`, expected u32"},
        {with(R"("duration":"x")"), "could not parse: \"x\" is not a time"},
        {with(R"("rate":"fast")"), "could not parse: \"fast\" is not a frame rate"},
        {with(hash(std::string(63, '0'))), "hash must be 64 hex digits"},
        {with(hash(std::string(65, '0'))), "hash must be 64 hex digits"},
        {with(hash(std::string(62, '0') + "\xc3\xa9")), "hash must be 64 hex digits"},
        {with(hash(std::string(63, '0') + "g")), "invalid digit found in string"},
        {with(R"("fingerprint":{"size":1,"modified_ns":1,"hash":7})"),
         "invalid type: integer `7`, expected a string"},
        {with(R"("fingerprint":{"size":-5,"modified_ns":1,"hash":")" + zeros + R"("})"),
         "invalid value: integer `-5`, expected u64"},
        {with(R"("fingerprint":{"size":1,"modified_ns":9223372036854775808,"hash":")" + zeros +
              R"("})"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {with(R"("fingerprint":{"modified_ns":1,"hash":")" + zeros + R"("})"),
         "missing field `size`"},
        {with(R"("fingerprint":{"size":1,"hash":")" + zeros + R"("})"),
         "missing field `modified_ns`"},
        {with(R"("fingerprint":{"size":1,"modified_ns":1})"), "missing field `hash`"},
        {with(R"("fingerprint":[1,1])"),
         "invalid length 2, expected struct Fingerprint with 3 elements"},
        {with(R"("fingerprint":null)"), "invalid type: unit value, expected struct Fingerprint"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_media_item), error) << in;
}

// JSON text is UTF-8, so a path with other bytes has no faithful form there. Writing fails instead
// of changing the path.
TEST(MediaItemJson, PathsThatAreNotUtf8FailToWrite) {
    MediaItem m;
    m.path = "/media/ok.mov";
    EXPECT_TRUE(write_media_item(m).has_value());
    // The pointers only tell which field is meant. Each round spoils that field in a fresh copy,
    // so one bad path at a time causes the error.
    for (auto* field : {&m.relative, &m.proxy}) {
        MediaItem bad = m;
        *(field == &m.relative ? &bad.relative : &bad.proxy) = std::filesystem::path("caf\xe9.mov");
        const auto r = write_media_item(bad);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), "path contains invalid UTF-8 characters");
    }
    // Done last because it changes `m` itself, the good source of the copies above.
    m.path = std::filesystem::path("/media/\xff\xfe.mov");
    EXPECT_EQ(write_media_item(m).error(), "path contains invalid UTF-8 characters");
}

// Here an unknown key is lost on the round trip, unlike in a media item. `media` may be missing in
// both forms but is always written, if need be as an empty list.
TEST(BinJson, FormsAndErrors) {
    EXPECT_EQ(round_trip(R"({"id":7,"name":"B","x":1})", read_bin, write_bin),
              R"({"id":7,"name":"B","media":[]})");
    EXPECT_EQ(round_trip(R"([7,"B"])", read_bin, write_bin), R"({"id":7,"name":"B","media":[]})");
    EXPECT_EQ(round_trip(R"([7,"B",[3,1]])", read_bin, write_bin),
              R"({"id":7,"name":"B","media":[3,1]})");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([7])", "invalid length 1, expected struct Bin with 3 elements"},
        {R"([7,"B",[],1])", "invalid length 4, expected fewer elements in array"},
        {R"({"name":"B"})", "missing field `id`"},
        {R"({"id":1})", "missing field `name`"},
        {R"({"id":1,"name":"B","media":{}})", "invalid type: map, expected a sequence"},
        {R"({"id":1,"name":"B","media":[-1]})", "invalid value: integer `-1`, expected u64"},
        {R"("B")", "invalid type: string \"B\", expected struct Bin"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_bin), error) << in;
}

TEST(MediaItem, EqualityComparesPathsByComponents) {
    // Doubled slashes, a closing slash and a `.` in the middle do not count. A leading `./`, a
    // `..`, the case of letters and the root do.
    const std::vector<std::tuple<const char*, const char*, bool>> paths = {
        {"/a/b", "/a//b", true},  {"/a/b/", "/a/b", true}, {"/a/./b", "/a/b", true},
        {"a/b", "/a/b", false},   {"./a", "a", false},     {"/a/B", "/a/b", false},
        {"/a/../b", "/b", false}, {"", "", true},          {"/", "//", true},
    };
    for (const auto& [a, b, equal] : paths) {
        EXPECT_EQ(same_path(a, b), equal) << a << " " << b;
        // Both functions must agree, so normal forms can stand in for `same_path`.
        EXPECT_EQ(normal_path(a) == normal_path(b), equal) << a << " " << b;
    }
    EXPECT_EQ(normal_path("//m/./a.mov/"), "/m/a.mov");
    // The `..` stays because `m` may be a symbolic link, whose parent need not be the folder it
    // stands in.
    EXPECT_EQ(normal_path("./m/../a"), "./m/../a");

    MediaItem x;
    x.path = "/m//clip.mov";
    x.proxy = "/p/";
    MediaItem y = x;
    y.path = "/m/clip.mov";
    y.proxy = "/p";
    // Differs from `x` only in the spelling of two paths, so it is equal; a missing proxy, by
    // contrast, does not equal a present one.
    EXPECT_TRUE(x.eq(y));
    y.proxy.reset();
    EXPECT_FALSE(x.eq(y));
    y = x;
    // Changes the last of the 32 hash bytes, so a comparison that stopped early would miss it.
    y.fingerprint.hash[31] = 1;
    EXPECT_FALSE(x.eq(y));
    y = x;
    y.path = "/m/other.mov";  // a copy changed leaves the original alone
    EXPECT_EQ(x.path, "/m//clip.mov");
}

}  // namespace
}  // namespace document
