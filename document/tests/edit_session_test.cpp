// A scripted editing session: after every step the earlier snapshot is unchanged, every track
// and clip that the step did not change is still the same shared record, and the end result
// matches a golden text.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "base/json_write.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/trimming.hpp"
#include "document/project_check.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// The closing newline is part of the text, so the golden file has to end with one too.
std::string text_of(const Sequence& s) {
    return base::write_json(write_sequence(s), base::JsonStyle::Pretty) + "\n";
}

// Binary mode keeps the line endings as stored. A file that cannot be opened gives an empty text,
// so the comparison fails instead of passing unnoticed.
std::string file_text(const std::string& name) {
    std::ifstream in(std::string(LUMORA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sequence operation run on the sequence in view with the project's counter.
std::function<EditStatus(Project&)> on_sequence(
    std::function<EditStatus(Sequence&, IdCounter&)> step) {
    return [step](Project& t) {
        // The step works on a copy of the counter, which is written back only on success. A failed
        // step therefore uses up no identifiers.
        IdCounter counter = t.timeline.next_id;
        auto ok = step(*active_sequence_mut(t), counter);
        if (ok) t.timeline.next_id = counter;
        return ok;
    };
}

// Drops the value of a result and keeps just success or the error, so that edits with different
// return types fit into one list of steps.
EditStatus status(const auto& result) {
    if (!result) return std::unexpected(result.error());
    return {};
}

// Finds a clip by its position on the track, counted from 0, so the script does not depend on
// identifiers drawn by earlier steps. A missing position throws, which fails the test instead of
// reading past the end.
ClipId nth_clip(const Project& t, TrackId track_id, std::size_t n) {
    const ClipList& clips = track(only_sequence(t), track_id).clips;
    if (n >= clips.size()) throw std::out_of_range("no clip " + std::to_string(n));
    return clips[n]->id;
}

// Takes the source range from..to of the one media item and puts it at the given time on V1 and
// A1.
MediaPlacement placement(Time from, Time to, Time at, PlaceMode mode) {
    MediaPlacement r;
    r.media = 100;
    r.source_start = from;
    r.source_out = to;
    r.at = at;
    r.video_track = 2;
    r.audio_track = 4;
    r.mode = mode;
    return r;
}

// Equal tracks of the two sequences are the same shared records, and so are the clips that are
// equal but for their start: a clip the step only moved in time keeps its record.
void expect_shared_where_equal(const Sequence& before, const Sequence& after,
                               const std::string& step) {
    for (const auto& [old_list, new_list] :
         {std::pair{&before.video_tracks, &after.video_tracks},
          std::pair{&before.audio_tracks, &after.audio_tracks}}) {
        // Tracks are paired by index, so both lists must have the same length. No step adds or
        // removes a track.
        ASSERT_EQ((*old_list)->size(), (*new_list)->size());
        for (std::size_t i = 0; i < (*old_list)->size(); ++i) {
            const Shared<Track>& old_track = (**old_list)[i];
            const Shared<Track>& new_track = (**new_list)[i];
            // Equal content alone is not enough here: an equal track that is a different record
            // means the step copied it without need.
            if (old_track->eq(*new_track)) {
                EXPECT_EQ(old_track, new_track) << step << ": track " << new_track->name;
            }
            std::unordered_map<ClipId, ClipRef> old_clips;
            for (const ClipRef c : old_track->clips) old_clips.emplace(c->id, c);
            for (const ClipRef c : new_track->clips) {
                const auto it = old_clips.find(c->id);
                // Pieces with new ids have no earlier record and are skipped, as are clips whose
                // content changed.
                if (it != old_clips.end() && it->second->eq(*c)) {
                    EXPECT_EQ(it->second.record(), c.record()) << step << ": clip " << c->id;
                }
            }
        }
    }
}

TEST(EditSession, ScriptedSession) {
    Project t = Project::with_sequence("Sequence", VideoFormat{1920, 1080, FrameRate{30, 1}});
    MediaItem shot;
    shot.id = 100;
    shot.name = "shot.mov";
    shot.path = "/media/shot.mov";
    // The 60 s bound the trims below: a clip at normal speed can end no later than its start plus
    // 60 s minus its source start.
    shot.duration = sec(60);
    shot.audio_channels = 2;
    make_mut(t.timeline.media).push_back(share(std::move(shot)));
    // The order matters, because steps pick clips by position and rely on the layout that the
    // earlier ones leave.
    const std::vector<std::pair<std::string, std::function<EditStatus(Project&)>>> steps = {
        {"insert",
         [](Project& t) {
             return status(place_media(t, placement(sec(0), sec(8), sec(0), PlaceMode::Insert)));
         }},
        {"insert before",
         [](Project& t) {
             // Goes in at 0 and pushes the first 8 s clip to 3 to 11.
             return status(place_media(t, placement(sec(20), sec(23), sec(0), PlaceMode::Insert)));
         }},
        {"overwrite",
         [](Project& t) {
             // Covers 5 to 7 inside that clip, leaving pieces at 3 to 5 and 7 to 11.
             return status(
                 place_media(t, placement(sec(40), sec(42), sec(5), PlaceMode::Overwrite)));
         }},
        {"overwrite on V2 and A2",
         [](Project& t) {
             MediaPlacement r = placement(sec(50), sec(52), sec(4), PlaceMode::Overwrite);
             r.video_track = 3;
             r.audio_track = 5;
             return status(place_media(t, r));
         }},
        {"linked split",
         [](Project& t) {
             // The clip at 0 to 3 is cut at 1. Its id is looked up first and captured by value for
             // the step that runs afterwards.
             const ClipId id = nth_clip(t, 2, 0);
             return on_sequence([id](Sequence& s, IdCounter& c) {
                 return status(split_clip(s, c, id, sec(1), true));
             })(t);
         }},
        {"ripple delete",
         [](Project& t) {
             const Sequence& s = only_sequence(t);
             const ClipId piece = nth_clip(t, 2, 1);
             // The single id is passed as a span of one element. The linked clips must be
             // collected before the delete, which gets the complete list.
             const std::vector<ClipId> ids =
                 with_linked_clips(s.video_tracks, s.audio_tracks, {&piece, 1});
             return on_sequence(
                 [ids](Sequence& s, IdCounter&) { return ripple_delete_clips(s, ids); })(t);
         }},
        {"lock V2",
         [](Project& t) {
             // V2 already holds a clip at this point, so the remaining steps also have to work
             // around a locked track with content.
             Track& v2 = track(*active_sequence_mut(t), 3);
             v2.locked = true;
             return EditStatus{};
         }},
        {"lift", on_sequence([](Sequence& s, IdCounter& c) {
             // Removes 6 to 7 and leaves a gap, which the later trims then work next to.
             return lift_range(s, c, {sec(6), sec(1)});
         })},
        {"extract", on_sequence([](Sequence& s, IdCounter& c) {
             return extract_range(s, c, {sec(2), sec(1, 2)});
         })},
        {"plain end to one frame",
         [](Project& t) {
             // The requested end is 0, the clip's own start, so the shortest allowed length of one
             // frame decides.
             return status(trim_clip(t, nth_clip(t, 2, 0), TrimEdge::End, Time{}, TrimMode::Plain));
         }},
        {"plain end to the next clip",
         [](Project& t) {
             // The same clip is pulled far to the right and stops at its neighbour, since a plain
             // trim does not push other clips.
             return status(
                 trim_clip(t, nth_clip(t, 2, 0), TrimEdge::End, sec(100), TrimMode::Plain));
         }},
        {"plain end to the source end",
         [](Project& t) {
             // The last clip has no neighbour to stop it, so the end of the media is the limit.
             const std::size_t last = track(only_sequence(t), 2).clips.size() - 1;
             return status(
                 trim_clip(t, nth_clip(t, 2, last), TrimEdge::End, sec(100), TrimMode::Plain));
         }},
        {"ripple end to the source end",
         [](Project& t) {
             // A ripple trim moves the following clips along, so the neighbour is no limit and the
             // clip can grow until its media runs out.
             return status(
                 trim_clip(t, nth_clip(t, 4, 0), TrimEdge::End, sec(1000), TrimMode::Ripple));
         }},
        {"ripple start to the source start",
         [](Project& t) {
             // The target lies far before 0 and is held back by the start of the media.
             return status(
                 trim_clip(t, nth_clip(t, 2, 2), TrimEdge::Start, -sec(1000), TrimMode::Ripple));
         }},
        {"plain start to the previous clip",
         [](Project& t) {
             // Time 0 lies before the clips in front, so the start stops at the end of the
             // previous one.
             const std::size_t last = track(only_sequence(t), 2).clips.size() - 1;
             return status(
                 trim_clip(t, nth_clip(t, 2, last), TrimEdge::Start, Time{}, TrimMode::Plain));
         }},
        {"rate stretch end to the next clip",
         [](Project& t) {
             // Stretching changes the speed instead of the source range, so here the next clip is
             // the limit and not the length of the media.
             return status(
                 trim_clip(t, nth_clip(t, 2, 0), TrimEdge::End, sec(1000), TrimMode::RateStretch));
         }},
        {"rate stretch start to one frame",
         [](Project& t) {
             // The start is pushed far past the clip's own end, and one frame is kept.
             return status(trim_clip(t, nth_clip(t, 4, 1), TrimEdge::Start, sec(1000),
                                     TrimMode::RateStretch));
         }},
    };
    for (const auto& [label, step] : steps) {
        // The copy shares its records with the project, so a step that wrote into a shared record
        // would change the copy too. The text is taken before the step to make such a change
        // visible.
        const Project before = t;
        const std::string before_text = text_of(only_sequence(before));
        const auto done = step(t);
        // A failed step ends the test, because the later ones count on its result. The message is
        // built only on failure, so the error is not read from a successful result.
        ASSERT_TRUE(done) << label << ": " << edit_error_name(done.error());
        const auto valid = validate_project(t);
        EXPECT_TRUE(valid) << label << ": " << (valid ? "" : valid.error().display());
        EXPECT_EQ(text_of(only_sequence(before)), before_text) << label << ": the snapshot changed";
        // No step edits the media, so the list must still compare equal to the one in the
        // snapshot.
        EXPECT_EQ(t.timeline.media, before.timeline.media) << label;
        expect_shared_where_equal(only_sequence(before), only_sequence(t), label);
    }
    // The text is compared in full, so a change to the steps, their order or the written format
    // also needs a new golden file.
    EXPECT_EQ(text_of(only_sequence(t)), file_text("edit_session.golden.json"));
}

}  // namespace
}  // namespace document::edit
