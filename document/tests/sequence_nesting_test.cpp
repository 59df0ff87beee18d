/*
 * Builds small sets of sequences whose clips show other sequences and compares the verdict of
 * check_sequence_nesting with an expected text. Project fills the ordered list and the id map
 * together, so both refer to the same shared records, and check turns the result into one string.
 * The cases cover cycles, the limit of 33 sequences on one path, and sequences reached by several
 * paths.
 */
#include "document/sequence_nesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document {
namespace {

using base::Time;

struct Project {
    std::vector<Shared<Sequence>> sequences;
    SequenceMap by_id;

    // Sequence `id` shows each of `nested` on its audio (first) or video tracks.
    void add(uint64_t id, std::vector<uint64_t> nested, bool on_audio = false) {
        Sequence s = Sequence::create(id, "S" + std::to_string(id), VideoFormat{});
        Track track;
        // Clips lie end to end, one second each, because insert_clip refuses overlaps. With two
        // nested ids they start at 0 and 1, and the media clip below starts at 2.
        int64_t at = 0;
        for (const uint64_t n : nested) {
            EXPECT_TRUE(
                track
                    .insert_clip(Clip::create(at + 100, SequenceSource{n}, Time{at, 1}, Time{1, 1}))
                    .has_value());
            ++at;
        }
        EXPECT_TRUE(track.insert_clip(Clip::create(99, MediaSource{id}, Time{at, 1}, Time{1, 1}))
                        .has_value());
        make_mut(on_audio ? s.audio_tracks : s.video_tracks).push_back(share(std::move(track)));
        sequences.push_back(share(std::move(s)));
        by_id[id] = sequences.back();
    }

    std::string check() const {
        const auto r = check_sequence_nesting(sequences, by_id);
        return r ? "ok" : r.error().text();
    }
};

Project chain(uint64_t length) {
    Project p;
    for (uint64_t id = 1; id <= length; ++id)
        p.add(id, id < length ? std::vector<uint64_t>{id + 1} : std::vector<uint64_t>{});
    return p;
}

TEST(SequenceNesting, CyclesAndDepth) {
    Project single;
    single.add(1, {});
    EXPECT_EQ(single.check(), "ok");

    Project itself;
    itself.add(1, {1});
    EXPECT_EQ(itself.check(), "damaged media data: a sequence contains itself");

    Project pair;
    pair.add(1, {2});
    pair.add(2, {1}, true);
    EXPECT_EQ(pair.check(), "damaged media data: a sequence contains itself");

    EXPECT_EQ(chain(33).check(), "ok");
    EXPECT_EQ(chain(34).check(), "over a limit: sequences are nested too deeply");

    Project missing;
    // Id 77 has no entry in by_id; a clip that names an absent sequence is not a nesting error.
    missing.add(1, {77});
    EXPECT_EQ(missing.check(), "ok");
}

TEST(SequenceNesting, RememberedDepthStillCountsThePath) {
    // 2..33 is a chain of 32; 1 shows 2 directly (33 in all) and also through 40 (34).
    Project p;
    for (uint64_t id = 2; id <= 33; ++id)
        p.add(id, id < 33 ? std::vector<uint64_t>{id + 1} : std::vector<uint64_t>{});
    p.add(1, {2});
    EXPECT_EQ(p.check(), "ok");
    p.add(40, {2});
    // The longest path is now 41, 40, then 2 to 33, which makes 34; from 40 alone it is 33. A
    // depth remembered for 2 therefore has to be added to what lies above it.
    p.add(41, {40});
    EXPECT_EQ(p.check(), "over a limit: sequences are nested too deeply");
}

TEST(SequenceNesting, SharedNestedSequencesAreWalkedOnce) {
    // A diamond repeated 30 times: without remembering depths the walk would take 2^30 steps.
    Project p;
    for (uint64_t level = 0; level < 30; ++level) {
        // Level 0 uses ids 1, 2 and 3 and joins at 4, which is the first id of level 1.
        const uint64_t base = level * 3 + 1;
        p.add(base, {base + 1, base + 2});
        p.add(base + 1, {base + 3});
        p.add(base + 2, {base + 3});
    }
    // A path takes two sequences per level, so with 91 at its end it holds 61, well over 33. The
    // ten levels below give 21.
    p.add(91, {});
    EXPECT_EQ(p.check(), "over a limit: sequences are nested too deeply");
    Project shallow;
    for (uint64_t level = 0; level < 10; ++level) {
        const uint64_t base = level * 3 + 1;
        shallow.add(base, {base + 1, base + 2});
        shallow.add(base + 1, {base + 3});
        shallow.add(base + 2, {base + 3});
    }
    shallow.add(31, {});
    EXPECT_EQ(shallow.check(), "ok");
}

}  // namespace
}  // namespace document
