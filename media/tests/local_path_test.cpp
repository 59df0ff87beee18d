// Media opens only files named by absolute paths without NUL bytes: a relative path would be
// resolved against the program's current folder, and a NUL would cut the path short.

#include <gtest/gtest.h>

#include <string>

#include "base/testing/scratch_dir.hpp"
#include "base/utf8.hpp"
#include "fixtures.hpp"
#include "media/audio_reader.hpp"
#include "media/box_reader.hpp"
#include "media/cache/media_cache.hpp"
#include "media/probe_worker.hpp"
#include "media/video_reader.hpp"

namespace media {
namespace {

using namespace std::string_literals;

std::filesystem::path movie() {
    return testing::ffmpeg_fixture(
        "local_path.mov", "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=d=0.4 -t 0.4 "
                          "-c:v mjpeg -c:a pcm_s16le");
}

std::filesystem::path picture() {
    return testing::ffmpeg_fixture("local_path.png",
                                   "-f lavfi -i testsrc=size=16x8 -frames:v 1 -c:v png -f image2");
}

template <class T>
void expect_missing(const std::expected<T, base::MediaError>& opened) {
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind(), base::MediaErrorKind::Io) << opened.error().debug();
    EXPECT_NE(opened.error().text().find("not an absolute local path"), std::string::npos)
        << opened.error().text();
}

TEST(LocalPath, OnlyAbsolutePathsWithoutNulOpen) {
    const auto file = movie();
    ASSERT_TRUE(open_video_reader(file, {}, {}).has_value());
    const base::test::ScopedCurrentPath here(file.parent_path());
    const std::filesystem::path relative = file.filename();
    const std::filesystem::path cut = file.native() + "\0.extra"s;
    for (const auto& path : {relative, std::filesystem::path("./" + file.filename().string()), cut}) {
        SCOPED_TRACE(base::quote_text(path.native()));
        expect_missing(open_video_reader(path, {}, {}));
        expect_missing(open_audio_reader(path, {}));
        expect_missing(read_movie_boxes(path, std::filesystem::file_size(file), {}));
        expect_missing(spawn_probe_worker(path.native(), base::MediaLimits{}));
    }
}

TEST(LocalPath, TheStillCacheTakesOtherPathsAsMissing) {
    const auto file = picture();
    const base::test::ScopedCurrentPath here(file.parent_path());
    auto cache = MediaCache::create(CacheBudgets{1 << 20, 1 << 20, 1 << 20},
                                    {std::make_shared<MemoryCeiling>(1ULL << 40)});
    cache->set_sources({{1, file}, {2, file.filename()}, {3, file.native() + "\0x"s}});
    EXPECT_TRUE(cache->still_picture(1, 16).has_value());
    EXPECT_FALSE(cache->still_picture(2, 16).has_value());
    EXPECT_FALSE(cache->still_picture(3, 16).has_value());
}

}  // namespace
}  // namespace media
