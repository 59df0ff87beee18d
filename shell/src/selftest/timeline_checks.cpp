/*
 * Tries out timeline edits on a small project and judges them by clip counts, track ends and
 * durations. Each check calls start for its own fixture, edits that project in place and hands
 * plain numbers or times to a judge function. The edits within a check build on one another, so
 * their order and the expected ends belong together. An edit that is refused ends the check with
 * the name of its error.
 */
#include "shell/selftest/timeline_checks.hpp"

#include <cmath>
#include <string>

#include "document/edit/deleting.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/speed.hpp"
#include "shell/selftest/demo_project.hpp"
#include "shell/selftest/fixture.hpp"

namespace shell::selftest {
namespace {

using base::Time;
namespace edit = document::edit;

std::unexpected<std::string> failure(std::string text) { return std::unexpected(std::move(text)); }
std::unexpected<std::string> edit_failure(edit::EditError error) {
    return failure(std::string(edit::edit_error_name(error)));
}

// The tracks are ids found in this fixture's own project, so the two travel together and must not
// be mixed with those of another Start.
struct Start {
    SelfTestFixture fixture;
    FixtureTracks tracks;
};

std::expected<Start, std::string> start(std::string_view tag) {
    auto fixture = make_fixture(tag);
    if (!fixture) return std::unexpected(fixture.error());
    // The tracks are looked up while the local fixture is still whole; the return below moves it
    // away.
    const auto tracks =
        fixture_tracks(fixture->project.timeline.sequences, fixture->project.active);
    if (!tracks) return std::unexpected(tracks.error());
    return Start{std::move(*fixture), *tracks};
}

// Looks the track up anew at each call, so one call on either side of an edit gives the end before
// and after it.
Time v1_end(const Start& s) {
    return track_end(s.fixture.project.timeline.sequences, s.fixture.project.active, s.tracks.v1);
}

}  // namespace

// One cut through one clip makes one new clip and raises the count by one: 3 spans must become 4.
// No new clip, or 5 spans, fails.
CheckResult judge_cut(std::size_t new_clips, std::size_t spans_before, std::size_t spans_after) {
    if (new_clips != 1 || spans_after != spans_before + 1)
        return failure("the cut did not make two clips");
    return {};
}

// The end must move strictly earlier. An equal length fails as well, since then the gap was not
// closed.
CheckResult judge_ripple(Time before, Time after) {
    if (after < before) return {};
    return failure("ripple delete left the length at " + time_debug(after));
}

// Compares exactly, without a tolerance; the caller's message says which edit went wrong.
CheckResult judge_end(Time end, Time expected, const char* message) {
    if (end == expected) return {};
    return failure(message);
}

// Twice the speed must halve the length: 10 s has to become 5 s, give or take less than 0.05 s.
CheckResult judge_double_speed(double old_seconds, Time after) {
    if (std::fabs(after.seconds() - 0.5 * old_seconds) < 0.05) return {};
    return failure("double speed gave " + time_debug(after));
}

CheckResult check_cut_and_ripple() {
    auto s = start("razor");
    if (!s) return failure(s.error());
    document::Project& project = s->fixture.project;
    const std::size_t spans_before =
        track_clip_spans(project.timeline.sequences, project.active, s->tracks.v1).size();

    document::Sequence* sequence = edit::active_sequence_mut(project);
    if (!sequence) return edit_failure(edit::EditError::Nothing);
    const std::uint64_t v1 = s->tracks.v1;
    // Cuts at 3 s on this one track. The result names the new clips, which are both counted and
    // then deleted below.
    const auto split = edit::split_tracks_at(*sequence, project.timeline.next_id, Time{3, 1},
                                             std::span<const std::uint64_t>(&v1, 1));
    if (!split) return edit_failure(split.error());
    const std::size_t spans_after =
        track_clip_spans(project.timeline.sequences, project.active, v1).size();
    if (auto cut = judge_cut(split->size(), spans_before, spans_after); !cut) return cut;

    // Measured after the cut and before the deletion, so that the difference comes from the ripple
    // delete alone.
    const Time before = v1_end(*s);
    sequence = edit::active_sequence_mut(project);
    if (const auto deleted = edit::ripple_delete_clips(*sequence, *split); !deleted)
        return edit_failure(deleted.error());
    const Time after = v1_end(*s);
    // The folder goes before the verdict is returned, so a failed length comparison does not leave
    // it behind.
    drop_selftest_folder(s->fixture.folder);
    return judge_ripple(before, after);
}

CheckResult check_insert_overwrite_lift_extract() {
    auto s = start("insert");
    if (!s) return failure(s.error());
    document::Project& project = s->fixture.project;
    // Calling front() on an empty list would be undefined, so this has to come first.
    if (project.timeline.media->empty()) return failure("no media");
    const std::uint64_t media = project.timeline.media->front()->id;
    // All the ends expected below are counted from this one.
    const Time end0 = v1_end(*s);

    edit::MediaPlacement insert;
    insert.media = media;
    insert.at = Time{6, 1};
    // The range from 6 s to 8 s is 2 s long, so an insert must move the end to end0 + 2 s.
    insert.sequence_out = Time{8, 1};
    insert.video_track = s->tracks.v1;
    insert.mode = edit::PlaceMode::Insert;
    if (const auto placed = edit::place_media(project, insert); !placed)
        return edit_failure(placed.error());
    if (auto r = judge_end(v1_end(*s), end0 + Time{2, 1}, "insert did not push the rest along"); !r)
        return r;

    // Keeps the media and the track of the insert. It replaces what lies between 1 s and 2 s, so
    // the end must stay at end0 + 2 s.
    edit::MediaPlacement overwrite = insert;
    overwrite.at = Time{1, 1};
    overwrite.sequence_out = Time{2, 1};
    overwrite.mode = edit::PlaceMode::Overwrite;
    if (const auto placed = edit::place_media(project, overwrite); !placed)
        return edit_failure(placed.error());
    if (auto r = judge_end(v1_end(*s), end0 + Time{2, 1}, "overwrite changed the length"); !r)
        return r;

    // A lift takes material out and leaves the gap open, so the end still must not move.
    if (const auto lifted = edit::selftest_lift_second(project); !lifted)
        return edit_failure(lifted.error());
    if (auto r = judge_end(v1_end(*s), end0 + Time{2, 1}, "lift changed the length"); !r) return r;

    // An extract closes the gap it makes. One second less than end0 + 2 s leaves end0 + 1 s.
    if (const auto extracted = edit::selftest_extract_second(project); !extracted)
        return edit_failure(extracted.error());
    drop_selftest_folder(s->fixture.folder);
    return judge_end(v1_end(*s), end0 + Time{1, 1}, "extract did not close the gap");
}

CheckResult check_double_speed() {
    auto s = start("speed");
    if (!s) return failure(s.error());
    document::Project& project = s->fixture.project;
    const document::Sequence* sequence = nullptr;
    for (const auto& candidate : *project.timeline.sequences)
        if (candidate->id == project.active) sequence = candidate.get();
    if (!sequence) return failure("no sequence");
    const document::Track* narration = nullptr;
    // Searches the video and the audio list for the id and keeps the first match.
    for (const auto* list : {&sequence->video_tracks, &sequence->audio_tracks})
        for (const auto& track : **list)
            if (!narration && track->id == s->tracks.a1) narration = track.get();
    if (!narration || narration->clips.empty()) return failure("no narrator clip");
    // The id and the old length are copied out before the edit, because the clip is looked up
    // again by id afterwards.
    const std::uint64_t clip = narration->clips[0]->id;
    const double old_seconds = narration->clips[0]->duration.seconds();

    edit::SpeedChange change;
    change.ratio = 2.0;
    change.reverse = false;
    change.keep_pitch = true;
    change.ripple = false;
    if (const auto changed = edit::set_clip_speed(project, clip, change); !changed)
        return edit_failure(changed.error());
    sequence = edit::active_sequence_mut(project);
    const auto found = edit::find_clip(sequence->video_tracks, sequence->audio_tracks, clip);
    // A clip that can't be found counts as 0 s, which fails the judge for a narration longer than
    // 0.1 s.
    const Time after = found ? (*found)->duration : Time{0, 1};
    drop_selftest_folder(s->fixture.folder);
    return judge_double_speed(old_seconds, after);
}

}  // namespace shell::selftest
