/*
 * Checks which paths count as openable and which of those also count as media, judged by the
 * extension. One test walks the whole list in order and tries each extension in several spellings.
 * The others cover paths whose extension is absent, empty, unlisted or not valid UTF-8.
 */
#include "base/openable_types.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace base {
namespace {

// The openable extensions in their order, five positions a row, with whether each is also a
// media extension.
struct TableEntry {
    std::string extension;
    bool media;
};
// openable_extensions() must return these 34 entries in this order, so a change to that list has
// to be repeated here. The first five are openable but not media.
const std::vector<TableEntry> openable_table = {
    {"vproj", false}, {"fcpxml", false}, {"xml", false}, {"edl", false}, {"otio", false},
    {"mov", true},    {"mp4", true},     {"m4v", true},  {"avi", true},  {"mkv", true},
    {"mts", true},    {"m2ts", true},    {"3gp", true},  {"webm", true}, {"wav", true},
    {"wave", true},   {"aif", true},     {"aiff", true}, {"mp3", true},  {"m4a", true},
    {"aac", true},    {"flac", true},    {"caf", true},  {"ogg", true},  {"opus", true},
    {"png", true},    {"jpg", true},     {"jpeg", true}, {"heic", true}, {"tif", true},
    {"tiff", true},   {"gif", true},     {"bmp", true},  {"webp", true},
};

std::string upper(std::string text) {
    // toupper is undefined for a negative char other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(OpenableTypes, EveryPositionOfTheTable) {
    const auto list = openable_extensions();
    // A difference in length has to stop the test, or the loop could index past the end of the
    // list.
    ASSERT_EQ(list.size(), openable_table.size());
    for (std::size_t i = 0; i < openable_table.size(); ++i) {
        const auto& [extension, media] = openable_table[i];
        SCOPED_TRACE("position " + std::to_string(i + 1) + ": " + extension);
        EXPECT_EQ(list[i], extension);
        // mov gives Mov, while 3gp stays as it is because a digit has no capital.
        const std::string capitalised = upper(extension.substr(0, 1)) + extension.substr(1);
        for (const std::string& path :
             {"clip." + extension, "/a/CLIP." + upper(extension), "b/clip." + capitalised}) {
            EXPECT_TRUE(is_openable_path(path)) << path;
            EXPECT_EQ(has_media_extension(path), media) << path;
        }
        // The whole extension has to match, not just its start, so movx is refused.
        EXPECT_FALSE(is_openable_path("clip." + extension + "x"));
        EXPECT_FALSE(has_media_extension("clip." + extension + "x"));
        EXPECT_FALSE(is_openable_path("." + extension));
    }
}

TEST(OpenableTypes, Classification) {
    struct Case {
        const char* path;
        bool openable;
        bool media;
    };
    // A slash at the end does not hide the extension: /a/clip.mov/ is judged like clip.mov. A
    // leading dot alone starts a name, not an extension.
    const Case cases[] = {
        {"clip.MOV", true, true},
        {"/a/b/clip.Mp4", true, true},
        {"project.vproj", true, false},
        {"cut.EDL", true, false},
        {".mov", false, false},
        {"/a/.mov", false, false},
        {"README", false, false},
        {"archive.tar.gz", false, false},
        {"clip.", false, false},
        {"/a/clip.mov/", true, true},
        {"layers.psd", false, false},
        {"render.exr", false, false},
        {"/a/..", false, false},
        {"..", false, false},
        {"/", false, false},
        {"song.FLAC", true, true},
        {"photo.jpeg", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(is_openable_path(c.path), c.openable);
        EXPECT_EQ(has_media_extension(c.path), c.media);
    }
}

TEST(OpenableTypes, ExtensionThatIsNotUtf8IsNotOpenable) {
    // The byte 0xff never occurs in UTF-8. The escape ends before the v, which is not a hex digit.
    EXPECT_FALSE(is_openable_path("clip.m\xffv"));
}

}  // namespace
}  // namespace base
