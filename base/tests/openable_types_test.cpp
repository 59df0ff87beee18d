#include "base/openable_types.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(OpenableTypes, ListHoldsThirtyFourEntriesInOrder) {
    const auto list = openable_extensions();
    ASSERT_EQ(list.size(), 34u);
    EXPECT_EQ(list.front(), "vproj");
    EXPECT_EQ(list[5], "mov");
    EXPECT_EQ(list.back(), "webp");
}

TEST(OpenableTypes, Classification) {
    struct Case {
        const char* path;
        bool openable;
        bool media;
    };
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
    EXPECT_FALSE(is_openable_path("clip.m\xffv"));
}

}  // namespace
}  // namespace base
