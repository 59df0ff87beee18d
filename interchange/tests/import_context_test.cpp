/*
 * Checks how an ImportContext builds a sequence beside an existing project. Media items and fresh
 * ids go into the project at once, while tracks, clips and markers gather in the context's own
 * sequence, which joins the project when finish is called on the moved context. Clip order is
 * therefore read after finish. Many expected ids follow from the project's counter, which the
 * Import fixture leaves at 6. The exact results of Time arithmetic are checked here as well.
 */
#include "interchange/import_context.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace interchange {
namespace {

using base::Time;
using document::Clip;
using document::MediaKind;
using document::Project;
using document::TrackKind;

document::VideoFormat hd() {
    document::VideoFormat f;
    f.width = 1920;
    f.height = 1080;
    return f;
}

struct Import {
    // Must stay declared before context, whose initializer advances this project's counter and
    // binds to it; members are initialized in declaration order.
    Project project = Project::with_sequence("Main", hd());  // ids 1 to 5
    // The counter holds the last id used, so the sequence takes 6 and the first id the context
    // hands out is 7.
    ImportContext context{document::Sequence::create(++project.timeline.next_id, "Imported", hd()),
                          project};
};

// Times are whole numbers over 1. Clips share id 0 unless a test needs to tell them apart.
Clip clip_at(std::int64_t start, std::int64_t duration, std::uint64_t id = 0) {
    return Clip::create(id, document::MediaSource{1}, Time{start, 1}, Time{duration, 1});
}

std::vector<std::string> names(const std::vector<document::Shared<document::Track>>& tracks) {
    std::vector<std::string> out;
    for (const auto& t : tracks) out.push_back(t->name);
    return out;
}

TEST(ImportContext, TracksOnDemand) {
    Import in;
    // Asking for index 2 on an empty side also creates the tracks below it, in order, which gives
    // them ids 7, 8 and 9.
    const auto& audio = in.context.track_at(TrackKind::Audio, 2);
    EXPECT_EQ(names(audio), (std::vector<std::string>{"A1", "A2", "A3"}));
    for (std::size_t i = 0; i < audio.size(); ++i) {
        EXPECT_EQ(audio[i]->id, 7 + i);
        EXPECT_EQ(audio[i]->kind, TrackKind::Audio);
        EXPECT_TRUE(audio[i]->clips.empty());
        EXPECT_EQ(audio[i]->role, document::TrackRole::None);
    }
    in.context.track_at(TrackKind::Audio, 1);  // exists: nothing changes
    EXPECT_EQ(in.project.timeline.next_id, 9u);
    // Names are numbered per kind, so the first video track is V1 although three audio tracks
    // exist.
    EXPECT_EQ(names(in.context.track_at(TrackKind::Video, 0)), (std::vector<std::string>{"V1"}));
    EXPECT_EQ(in.context.sequence().audio_tracks->size(), 3u);
}

TEST(ImportContext, MediaByPathComponents) {
    Import in;
    // This copy shares the media list, so the first addition has to detach the list instead of
    // writing through to the copy.
    const Project before = in.project;
    const auto first = in.context.media_for_path("/m//a.mov", "a", MediaKind::Video);
    EXPECT_EQ(first, (MediaPlace{7, 0}));
    // Taken after the first addition, when the list is already detached; an earlier pointer would
    // be to the list that before still holds.
    const auto* list = in.project.timeline.media.get();
    // Doubled slashes, "." and a trailing slash do not make a different path. The name and kind
    // passed with a known path play no part in the lookup.
    for (const char* same : {"/m/./a.mov", "/m/a.mov", "/m/a.mov/", "//m/a.mov"})
        EXPECT_EQ(in.context.media_for_path(same, "other", MediaKind::Audio), first) << same;
    // ".." counts as a component and is not resolved, since "/m/.." need not be the root when /m
    // is a symbolic link. The path is new and gets id 8 at index 1.
    EXPECT_EQ(in.context.media_for_path("/m/../m/a.mov", "b", MediaKind::Audio),
              (MediaPlace{8, 1}));
    EXPECT_EQ(in.context.media_for_path("m/a.mov", "c", MediaKind::Image), (MediaPlace{9, 2}));
    // Copied once, away from the project it was shared with, then changed in place.
    EXPECT_EQ(in.project.timeline.media.get(), list);
    EXPECT_TRUE(before.timeline.media->empty());

    const auto& item = *(*in.project.timeline.media)[0];
    EXPECT_EQ(item.name, "a");
    EXPECT_EQ(item.path, "/m//a.mov");
    EXPECT_EQ(item.kind, MediaKind::Video);
    // Only id, name and path are set here, so whatever else eq compares must still have its
    // default value.
    EXPECT_TRUE(item.eq([&] {
        document::MediaItem expected;
        expected.id = 7;
        expected.name = "a";
        expected.path = "/m//a.mov";
        return expected;
    }()));
}

TEST(ImportContext, TheFirstOfEqualPathsIsFound) {
    Project project;
    auto& media = document::make_mut(project.timeline.media);
    // Added directly to the list, because media_for_path would not store the same path twice. A
    // lookup table in which later entries replace earlier ones would answer {9, 1} instead of {4,
    // 0}.
    for (std::uint64_t id : {4, 9}) {
        document::MediaItem item;
        item.id = id;
        item.path = "/m/a.mov";
        media.push_back(document::share(item));
    }
    project.timeline.next_id = 9;
    ImportContext context(document::Sequence::create(10, "S", hd()), project);
    EXPECT_EQ(context.media_for_path("/m/a.mov", "x", MediaKind::Video), (MediaPlace{4, 0}));
}

TEST(ImportContext, PlacesClipsOnTheFirstTrackWithRoom) {
    Import in;
    // V1 and V2 exist from the start, so a result of 2 further down means that a track was added.
    in.context.track_at(TrackKind::Video, 1);
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(0, 10)), 0u);
    // Clips cover half-open ranges: [5, 15) overlaps [0, 10) on V1 and moves up, while [10, 15)
    // below only touches it and fits.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(5, 10)), 1u);
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(8, 1)), 2u);  // over both
    EXPECT_EQ(names(*in.context.sequence().video_tracks),
              (std::vector<std::string>{"V1", "V2", "V3"}));
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(10, 5)), 0u);   // touches
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(-3, 3)), 0u);   // touches
    // A clip of no length still collides inside another: 9 lies within [0, 10) on V1 and [5, 15)
    // on V2, but at the end of [8, 9) on V3.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(9, 0)), 2u);    // at an end
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(8, 1)), 3u);    // over three
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(0, 0)), 0u);    // at a start
    // V2 is free at [0, 1), so the answer 2 shows that tracks below the given index are not tried.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 2, clip_at(0, 1)), 2u);    // from index 2
    EXPECT_EQ(in.context.place_clip(TrackKind::Audio, 1, clip_at(0, 1)), 1u);
    EXPECT_EQ(in.context.sequence().audio_tracks->size(), 2u);

    // Taken before finish and read after it, which works as long as finish appends to this same
    // list. A copy of the project made earlier would share the list and force a new one.
    const auto& sequences = *in.project.timeline.sequences;
    const std::uint64_t id = std::move(in.context).finish();
    EXPECT_EQ(id, 6u);
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences.back()->id, 6u);
    const auto starts = [&](std::size_t track) {
        std::vector<std::int64_t> out;
        for (const auto clip : (*sequences.back()->video_tracks)[track]->clips)
            out.push_back(clip.start().num);
        return out;
    };
    EXPECT_EQ(starts(0), (std::vector<std::int64_t>{-3, 0, 0, 10}));
    EXPECT_EQ(starts(2), (std::vector<std::int64_t>{0, 8, 9}));
    EXPECT_EQ(starts(3), (std::vector<std::int64_t>{8}));
}

TEST(ImportContext, EqualStartsKeepTheirOrderAfterTheTracksOwnClips) {
    Import in;
    auto& tracks = in.context.track_at(TrackKind::Video, 0);
    // Put straight into the track, not through place_clip, so these are clips the track already
    // owns when placing begins.
    ASSERT_TRUE(document::make_mut(tracks[0]).insert_clip(clip_at(2, 0, 100)).has_value());
    ASSERT_TRUE(document::make_mut(tracks[0]).insert_clip(clip_at(4, 2, 101)).has_value());
    // [5, 6) lies inside the track's own [4, 6), so own clips take up room just like placed ones.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(5, 1, 102)), 1u);  // own clip
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(2, 0, 103)), 0u);
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 0, clip_at(2, 2, 104)), 0u);
    std::move(in.context).finish();
    std::vector<std::uint64_t> ids;
    for (const auto clip : (*in.project.timeline.sequences->back()->video_tracks)[0]->clips)
        ids.push_back(clip->id);
    // At start 2 the track's own clip 100 comes first, then 103 and 104 in the order they were
    // placed; 101 starts at 4.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{100, 103, 104, 101}));
}

TEST(ImportContext, ClipsGoNoHigherThanTrack512) {
    Import in;
    // The highest index for a clip is 512, which is the 513th track. The refusal comes before any
    // track is created, as the empty list below shows.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 513, clip_at(0, 1)),
              std::unexpected(base::MediaError::limit("too many tracks")));
    EXPECT_TRUE(in.context.sequence().video_tracks->empty());
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 512, clip_at(0, 1)), 512u);
    EXPECT_EQ(in.context.sequence().video_tracks->size(), 513u);
    // Track 512 is taken at [0, 1) and the next index is past the limit, so this fails although
    // lower tracks are empty.
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 512, clip_at(0, 1)),
              std::unexpected(base::MediaError::limit("too many tracks")));
    EXPECT_EQ(in.context.place_clip(TrackKind::Video, 511, clip_at(0, 1)), 511u);
    EXPECT_EQ(in.context.sequence().video_tracks->size(), 513u);
    EXPECT_EQ(in.context.track_at(TrackKind::Video, 600).size(), 601u);  // no limit here
}

TEST(ImportContext, ClipsInReverseOrderEndUpSorted) {
    Import in;
    // Each clip goes before all those placed so far. Inserting at the front of a sorted vector
    // each time would move about 200 million clips (20000 * 19999 / 2).
    constexpr std::int64_t count = 20000;
    for (std::int64_t i = count - 1; i >= 0; --i)
        ASSERT_EQ(in.context.place_clip(TrackKind::Audio, 0, clip_at(2 * i, 2, i)), 0u);
    std::move(in.context).finish();
    const auto& clips = (*in.project.timeline.sequences->back()->audio_tracks)[0]->clips;
    ASSERT_EQ(clips.size(), std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i) {
        ASSERT_EQ(clips[i].start(), (Time{2 * i, 1}));
        ASSERT_EQ(clips[i]->id, std::uint64_t(i));
    }
}

TEST(ImportContext, AFailedReadKeepsItsMediaButNotItsSequence) {
    Project project = Project::with_sequence("Main", hd());
    {
        // The inner scope destroys the context without finish, as when a reader gives up halfway.
        ImportContext context(document::Sequence::create(++project.timeline.next_id, "S", hd()),
                              project);
        context.media_for_path("/m/a.mov", "a", MediaKind::Video);
        context.place_clip(TrackKind::Video, 0, clip_at(0, 1));
    }
    EXPECT_EQ(project.timeline.sequences->size(), 1u);
    EXPECT_EQ(project.timeline.media->size(), 1u);
    // The sequence took 6, and the media item and the track took 7 and 8. Ids are not given back
    // when the sequence is dropped.
    EXPECT_EQ(project.timeline.next_id, 8u);
}

// The exact sums and differences by which readers advance through a timeline.
TEST(ImportContext, TimeSumsAndDifferences) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        Time a, b;
        Time sum, difference;
    };
    // Results are in lowest terms with a positive denominator: 1/4 - 1/2 gives -1/4, and 1/3 - 1/3
    // gives 0/1. In the last case the denominator is 3 * 2^31, too large for 32 bits, and the
    // numerators are 2^31 + 3 and 2^31 - 3.
    const Case cases[] = {
        {{1, 2}, {1, 3}, {5, 6}, {1, 6}},
        {{1, 3}, {1, 3}, {2, 3}, {0, 1}},
        {{1, 4}, {1, 2}, {3, 4}, {-1, 4}},
        {{max, 1}, {1, 1}, {max / 2 + 1, 1}, {max - 1, 1}},  // 2^63 halved
        {{0, 1}, {min, 1}, {min, 1}, {max, 1}},  // negating the smallest gives the largest
        {{1, 3}, {1, 2147483648}, {2147483651, 6442450944}, {2147483645, 6442450944}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::format_time(c.a) + " " + base::format_time(c.b));
        const Time sum = c.a + c.b;
        const Time difference = c.a - c.b;
        // Numerator and denominator are compared separately, so an unreduced 2/4 in place of 1/2
        // would fail.
        EXPECT_EQ(sum.num, c.sum.num);
        EXPECT_EQ(sum.den, c.sum.den);
        EXPECT_EQ(difference.num, c.difference.num);
        EXPECT_EQ(difference.den, c.difference.den);
    }
}

// Every reader's markers come through add_marker: fresh ids, texts cut to the record's lengths,
// and the limit refused once it is passed, the markers before it kept.
TEST(ImportContext, MarkersAreCutToTheirLengthsAndBounded) {
    Import im;
    const std::string long_name(600, 'n'), long_note(2500, 'o');
    // The last argument is the limit on markers. Both texts are too long and are cut, to 500 and
    // 2000, rather than refused.
    ASSERT_TRUE(im.context.add_marker(Time{2, 1}, Time{1, 2}, long_name, long_note, 2));
    ASSERT_TRUE(im.context.add_marker(Time{3, 1}, {}, "é", "", 2));
    const auto third = im.context.add_marker(Time{4, 1}, {}, "over", "", 2);
    ASSERT_FALSE(third);
    EXPECT_EQ(third.error().text(), "over a limit: too many markers");

    const auto& markers = *im.context.sequence().markers;
    ASSERT_GE(markers.size(), 2u);
    EXPECT_EQ(markers[0]->name, std::string(500, 'n'));
    EXPECT_EQ(markers[0]->note, std::string(2000, 'o'));
    EXPECT_EQ(markers[0]->time, (Time{2, 1}));
    EXPECT_EQ(markers[0]->duration, (Time{1, 2}));
    EXPECT_EQ(markers[1]->name, "é");
    EXPECT_NE(markers[0]->id, markers[1]->id);
    // The sequence itself holds 6, so a marker's id has to be larger.
    EXPECT_GT(markers[0]->id, 6u);  // from the project's counter
}

}  // namespace
}  // namespace interchange
