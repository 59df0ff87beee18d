/*
 * Compares project timelines after small changes and writes their media list as text. The tests
 * start from one sample with a media item, a sequence, a track and a clip, and change copies of it
 * through make_mut. That call separates the changed path from the original, so both can be
 * compared afterwards.
 */
#include "document/project_timeline.hpp"

#include <gtest/gtest.h>

namespace document {
namespace {

using base::Time;

// The media item, sequence and clip use ids 1 to 3, and next_id is set to 3, the last one used.
ProjectTimeline sample() {
    ProjectTimeline t;
    MediaItem m;
    m.id = 1;
    m.path = "/m/a.mov";
    make_mut(t.media).push_back(share(m));
    Sequence s = Sequence::create(2, "S", VideoFormat{1920, 1080, {25, 1}, false, {1, 1}});
    Track track;
    EXPECT_TRUE(
        track.insert_clip(Clip::create(3, MediaSource{1}, Time{0, 1}, Time{1, 1})).has_value());
    make_mut(s.video_tracks).push_back(share(std::move(track)));
    make_mut(t.sequences).push_back(share(std::move(s)));
    t.next_id = 3;
    return t;
}

TEST(ProjectTimeline, EqualityFollowsTheChangedPath) {
    const ProjectTimeline a = sample();
    EXPECT_TRUE(a.eq(a));
    // The copy shares all its trees with `a` until `change` separates a path, so the result
    // depends on that change alone.
    const auto differs = [&](auto change) {
        ProjectTimeline b = a;
        change(b);
        return !a.eq(b);
    };
    EXPECT_FALSE(differs([](ProjectTimeline&) {}));
    // std::filesystem::path compares by elements, so a doubled slash makes no difference even
    // though the stored text does.
    EXPECT_FALSE(
        differs([](ProjectTimeline& b) { make_mut(make_mut(b.media)[0]).path = "/m//a.mov"; }));
    EXPECT_TRUE(differs([](ProjectTimeline& b) { b.next_id = 4; }));
    EXPECT_TRUE(differs([](ProjectTimeline& b) { make_mut(make_mut(b.media)[0]).name = "x"; }));
    EXPECT_TRUE(differs([](ProjectTimeline& b) {
        Sequence& s = make_mut(make_mut(b.sequences)[0]);
        Track& t = make_mut(make_mut(s.video_tracks)[0]);
        t.clips.edit_body(0).enabled = false;
    }));
    EXPECT_TRUE(differs([](ProjectTimeline& b) { b.extras.insert("k", base::JsonValue()); }));
    EXPECT_TRUE(differs([](ProjectTimeline& b) { make_mut(b.sequences).pop_back(); }));

    // A deep change copies only its path: the original keeps its records.
    ProjectTimeline b = a;
    Sequence& s = make_mut(make_mut(b.sequences)[0]);
    // The whole clip is replaced, with the duration going from 1 to 2 seconds. The original must
    // still show 1 below.
    make_mut(make_mut(s.video_tracks)[0])
        .clips.set(0, share(Clip::create(3, MediaSource{1}, Time{0, 1}, Time{2, 1})));
    EXPECT_EQ(a.media, b.media);
    EXPECT_EQ((*(*a.sequences)[0]->video_tracks)[0]->clips[0]->duration, (Time{1, 1}));
}

TEST(ProjectTimeline, MediaListFailsWholeOnAPathThatIsNotUtf8) {
    ProjectTimeline t = sample();
    // The list can be written before the bad item is added, so the later failure comes from that
    // item, and one such item is enough to lose the whole result.
    ASSERT_TRUE(write_media_list(t.media).has_value());
    MediaItem bad;
    bad.id = 9;
    // The byte C3 opens a two-byte UTF-8 character, but "(" cannot be its second byte.
    bad.path = std::filesystem::path("/m/\xc3(.mov");
    make_mut(t.media).push_back(share(bad));
    const auto r = write_media_list(t.media);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace document
