/*
 * Checks the conversions between paths and file URLs, and the rule that tells a local file from
 * any other reference. The conversions are compared with urllib through an oracle script, while
 * round trips and the local rule are checked against literals. References picked out of the sample
 * files go through both checks: first the oracle, then media_reference, whose local paths must
 * agree with file_url_to_path.
 */
#include "interchange/file_url.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "base/utf8.hpp"
#include "interchange_samples.hpp"
#include "oracle.hpp"

namespace interchange {
namespace {

using namespace std::string_literals;
using test::from_hex;
using test::lines_of;
using test::to_hex;

// Both conversions of every text, next to urllib.parse's.
void expect_like_urllib(const std::vector<std::string>& paths, const std::vector<std::string>& urls) {
    // One request a line, paths first, so answer i belongs to paths[i] and answer paths.size() + i
    // to urls[i]. Hex keeps a newline inside a path from splitting its request in two.
    std::string input;
    for (const auto& p : paths) input += "url " + to_hex(p) + "\n";
    for (const auto& u : urls) input += "path " + to_hex(u) + "\n";
    const auto expected = lines_of(test::run_oracle("file_urls.py", input));
    // Fatal, because the loops below index expected by the sizes of the inputs and a short answer
    // would be read past its end.
    ASSERT_EQ(expected.size(), paths.size() + urls.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(path_to_file_url(paths[i]), from_hex(expected[i])) << base::quote_text(paths[i]);
    for (std::size_t i = 0; i < urls.size(); ++i)
        EXPECT_EQ(file_url_to_path(urls[i]), from_hex(expected[paths.size() + i]))
            << base::quote_text(urls[i]);
}

TEST(FileUrl, ConversionsMatchUrllib) {
    // A percent sign in a path is a plain character, so "%20" here has to become "%2520" in the
    // URL.
    const std::vector<std::string> paths = {
        "/Volumes/Media/My Film/shot \u00e9.mov",
        "media/a.mov",
        "",
        "/",
        "/a%20b/100%.mov",
        "/back\\slash\\x.mov",
        "/not\xff\xfeutf8\xc3.mov",
        "/tab\there\nand line",
        "/keep-._~:/!$&'()*+,;=@[]#?",
        "C:\\media\\clip.mov",
        "/\u4e2d\u6587/\U0001F3AC.mov",
    };
    // Broken escapes, other schemes and plain paths are here too: file_url_to_path gives a string
    // for them all, and whether a text is local is left to media_reference.
    const std::vector<std::string> urls = {
        "file://localhost/Volumes/Media/a%20b.mov",
        "file:///Volumes/Media/My%20Film/shot%20%C3%A9.mov",
        "file:///a%2",
        "file:///a%",
        "file:///a%zz%4G%4",
        "file:///100%25",
        "file:///%ff%FEx%c3",
        "file:///%e2%82",
        "file:///%00x",
        "file://",
        "file://localhost",
        "file://localhost/D%3a/media/x.mov",
        "file://server/share/x.mov",
        "file:/x.mov",
        "FILE:///x.mov",
        "https://example.com/x.mov",
        "concat:/a.mov|/b.mov",
        "media/a.mov",
        "/plain/\u00e9 path.mov",
        "file:///back%5Cslash",
    };
    expect_like_urllib(paths, urls);
}

TEST(FileUrl, ThePathsBytesComeBackFromTheUrl) {
    // The percent sign must be escaped on the way out; otherwise a path holding "%41" would come
    // back with "A" in its place.
    for (const std::string& path : {"/back\\slash\\x.mov"s, "/a b/\u00e9%.mov"s, "/x\\y/"s}) {
        EXPECT_EQ(file_url_to_path(path_to_file_url(path)), path) << path;
    }
    // Bytes that are not UTF-8 are written as themselves; the reading side gives text.
    EXPECT_EQ(path_to_file_url("/a\xff"), "file:///a%FF");
    EXPECT_EQ(path_to_file_url("/a\\b"), "file:///a%5Cb");
}

TEST(FileUrl, TheLocalPathRule) {
    struct Case {
        std::string text;
        MediaReference expected;
    };
    const Case cases[] = {
        {"file:///Volumes/Media/otio/IMG_0233.MOV", {"/Volumes/Media/otio/IMG_0233.MOV", true}},
        {"file://localhost/D%3a/media/x.mov", {"/D:/media/x.mov", true}},
        {"file://localhost/a%20b", {"/a b", true}},
        {"/plain/path.mov", {"/plain/path.mov", true}},
        {"file://host/share/x.mov", {"file://host/share/x.mov", false}},
        {"file://localhost:80/x.mov", {"file://localhost:80/x.mov", false}},
        {"file://localhostx/y.mov", {"file://localhostx/y.mov", false}},
        {"file:///a%00b.mov", {"file:///a%00b.mov", false}},
        {"file://", {"file://", false}},
        {"file://localhost", {"file://localhost", false}},
        {"file://localhostrel/x", {"file://localhostrel/x", false}},
        {"file:/x.mov", {"file:/x.mov", false}},
        {"https://example.com/x.mov", {"https://example.com/x.mov", false}},
        {"concat:/a.mov|/b.mov", {"concat:/a.mov|/b.mov", false}},
        {"black.mov", {"black.mov", false}},
        {"../media/a.mov", {"../media/a.mov", false}},
        {"", {"", false}},
        {"/a\0b.mov"s, {"/a\0b.mov"s, false}},
        {"AX", {"AX", false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media_reference(c.text), c.expected) << base::quote_text(c.text);
}

// Every media reference of the sample files of other tools.
struct SampleReference {
    std::string file;
    std::string text;
};

// Finds references by pattern, without parsing the XML or JSON, so an entity or escape inside a
// value stays as it is written in the file.
std::vector<SampleReference> sample_references() {
    const std::filesystem::path& root = test::interchange_samples;
    const std::regex pattern(R"re(<pathurl>([^<]*)</pathurl>|"target_url"\s*:\s*"([^"]*)"|\bsrc="([^"]*)")re");
    std::vector<SampleReference> found;
    for (const char* folder : {"fcp7", "otio", "fcpxml"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const std::string text = base::test::read_file(entry.path());
            // The iterator points into text, which therefore has to be a named string that
            // outlives the loop.
            for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m) {
                // The groups belong to alternatives, so one of the three matches. Testing matched
                // rather than emptiness keeps an empty src="" as a reference.
                for (int g = 1; g <= 3; ++g)
                    if ((*m)[g].matched)
                        found.push_back({entry.path().filename().string(), (*m)[g].str()});
            }
        }
    }
    return found;
}

TEST(FileUrl, TheSampleFilesReferences) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const auto references = sample_references();
    // Without a lower bound, a pattern that finds nothing would let the checks below pass on an
    // empty list.
    ASSERT_GE(references.size(), 30u);
    std::vector<std::string> urls;
    for (const auto& r : references) urls.push_back(r.text);
    expect_like_urllib({}, urls);

    // A set, since directory order is unspecified and a reference may occur several times in one
    // file.
    std::set<std::string> relative;
    for (const auto& r : references) {
        const MediaReference ref = media_reference(r.text);
        if (ref.local) {
            EXPECT_EQ(ref.path.native(), file_url_to_path(r.text)) << r.text;
        } else {
            relative.insert(r.file + " " + r.text);
        }
    }
    EXPECT_EQ(relative, (std::set<std::string>{"big_int.otio black.mov"}));
}

// References of the forms other tools write: a host and an escaped drive letter, a volume.
TEST(FileUrl, ReferencesOfOtherTools) {
    // The host is dropped and %3a becomes a colon, but the slash before the drive letter stays.
    EXPECT_EQ(media_reference("file://localhost/D%3a/media/sc01_sh010_anim.mov"),
              (MediaReference{"/D:/media/sc01_sh010_anim.mov", true}));
    EXPECT_EQ(media_reference("file:///Volumes/Media/otio/IMG_0233.MOV"),
              (MediaReference{"/Volumes/Media/otio/IMG_0233.MOV", true}));
}

}  // namespace
}  // namespace interchange
