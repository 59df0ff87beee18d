// Finding clips by identifier and by link group through the clip lists' key ranges, checked
// against a scan of every clip on random sequences.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using testing::four_tracks;
using testing::sec;

// The first position of each identifier, tracks in order, found by visiting every clip.
std::vector<std::optional<ClipPos>> scanned_positions(const Sequence& s,
                                                      const std::vector<ClipId>& ids) {
    std::vector<std::optional<ClipPos>> out(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (const TrackPos t : track_positions(s)) {
            const ClipList& clips = track_at(s, t).clips;
            for (std::size_t c = 0; c < clips.size() && !out[i]; ++c)
                if (clips[c]->id == ids[i]) out[i] = ClipPos{t, c};
            if (out[i]) break;
        }
    return out;
}

// The identifiers, then every other clip of one of their link groups in scan order.
std::vector<ClipId> scanned_linked(const Sequence& s, const std::vector<ClipId>& ids) {
    std::unordered_set<uint64_t> groups;
    for (const auto& pos : scanned_positions(s, ids))
        if (pos && clip_at(s, *pos)->link) groups.insert(*clip_at(s, *pos)->link);
    std::vector<ClipId> out = ids;
    std::unordered_set<ClipId> taken(ids.begin(), ids.end());
    for (const TrackPos t : track_positions(s))
        for (const ClipRef c : track_at(s, t).clips)
            if (c->link && groups.contains(*c->link) && taken.insert(c->id).second)
                out.push_back(c->id);
    return out;
}

bool same(const std::optional<ClipPos>& a, const std::optional<ClipPos>& b) {
    if (!a || !b) return !a && !b;
    return a->track.kind == b->track.kind && a->track.index == b->track.index &&
           a->index == b->index;
}

TEST(LocateClips, ByIdentifierAndLinkAsAScanFindsThem) {
    std::mt19937 rng(31);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // identifiers handed out in random order, so that the chunks' ranges overlap
        Sequence s = four_tracks();
        std::vector<ClipId> ids(3000);
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = 10 + i;
        if (round % 2) std::shuffle(ids.begin(), ids.end(), rng);
        std::size_t next = 0;
        for (const TrackId t : {2, 3, 4, 5})
            for (int k = 0; k < 700; ++k) {
                const std::optional<uint64_t> link =
                    rng() % 3 ? std::optional<uint64_t>(rng() % 500) : std::nullopt;
                testing::add_clip(s, t, ids[next++], sec(2 * k), sec(1), link);
            }
        // edits by edit_body, as relinking and the other edits make them
        for (int e = 0; e < 50; ++e) {
            const TrackId t = TrackId(2 + rng() % 4);
            testing::track(s, t).clips.edit_body(rng() % 700).link = rng() % 500;
        }
        for (int query = 0; query < 30; ++query) {
            std::vector<ClipId> wanted;
            for (std::size_t n = 1 + rng() % 6; n > 0; --n)
                wanted.push_back(rng() % 3 ? ids[rng() % next] : 5000 + rng() % 100);
            const auto found = find_clip_positions(s.video_tracks, s.audio_tracks, wanted);
            const auto scanned = scanned_positions(s, wanted);
            ASSERT_EQ(found.size(), scanned.size());
            for (std::size_t i = 0; i < found.size(); ++i)
                EXPECT_TRUE(same(found[i], scanned[i])) << "identifier " << wanted[i];
            EXPECT_EQ(with_linked_clips(s.video_tracks, s.audio_tracks, wanted),
                      scanned_linked(s, wanted));
        }
    }
}

}  // namespace
}  // namespace document::edit
