// Edit operations on a sequence whose V1 and A1 each hold 100,000 clips (200,000 in all). Each
// run edits a cheap copy of the same sequence, as an edit of the undo history's current step
// does, and reports how many clip records the edit made anew ("clips_made"): only the clips the
// edit changes, never the untouched ones, whose handles are shared.

#include <benchmark/benchmark.h>

#include <functional>
#include <unordered_set>

#include "doc/edit/deleting.hpp"
#include "doc/edit/moving.hpp"
#include "doc/edit/placing.hpp"
#include "doc/edit/ranges.hpp"
#include "doc/edit/trimming.hpp"

namespace {

using base::Time;
using namespace doc;
using namespace doc::edit;

constexpr uint64_t clips_per_track = 100000;

Time sec(int64_t n) { return Time{n, 1}; }

// Clip k of a track lasts 1 s from 2k s; V1 clips are 1.., A1 clips 200001.., linked in pairs.
const ProjectTimeline& large_project() {
    static const ProjectTimeline project = [] {
        ProjectTimeline t;
        MediaItem item;
        item.id = 1;
        item.duration = sec(3600);
        item.audio_channels = 2;
        t.media = share_list<MediaItem>({share(item)});
        Sequence s = Sequence::create(2, "Large", VideoFormat{1920, 1080, FrameRate{30, 1}});
        const auto track = [](uint64_t id, TrackKind kind, uint64_t first) {
            Track tr;
            tr.id = id;
            tr.kind = kind;
            std::vector<Shared<Clip>> clips;
            clips.reserve(clips_per_track);
            for (uint64_t k = 0; k < clips_per_track; ++k) {
                Clip c = Clip::create(first + k, MediaSource{1}, sec(int64_t(2 * k)), sec(1));
                c.link = 400001 + k;
                clips.push_back(share(std::move(c)));
            }
            tr.clips = share(std::move(clips));
            return share(std::move(tr));
        };
        s.video_tracks = share_list<Track>({track(3, TrackKind::Video, 1)});
        s.audio_tracks = share_list<Track>({track(4, TrackKind::Audio, 200001)});
        t.sequences = share_list<Sequence>({share(std::move(s))});
        t.next_id = 600000;
        return t;
    }();
    return project;
}

std::size_t clips_made(const ProjectTimeline& before, const ProjectTimeline& after) {
    std::unordered_set<const Clip*> old;
    for (const auto* list : {&before.sequences->front()->video_tracks, &before.sequences->front()->audio_tracks})
        for (const auto& tr : **list)
            for (const auto& c : *tr->clips) old.insert(c.get());
    std::size_t made = 0;
    for (const auto* list : {&after.sequences->front()->video_tracks, &after.sequences->front()->audio_tracks})
        for (const auto& tr : **list)
            for (const auto& c : *tr->clips) made += !old.contains(c.get());
    return made;
}

// Runs `edit` on a fresh copy of the project each iteration; the copy's release is not timed.
void run(benchmark::State& state, const std::function<bool(ProjectTimeline&)>& edit) {
    const ProjectTimeline& base = large_project();
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<ProjectTimeline>(base);
        state.ResumeTiming();
        if (!edit(*copy)) state.SkipWithError("the edit failed");
        benchmark::DoNotOptimize(copy->sequences);
        state.PauseTiming();
        made = clips_made(base, *copy);
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["clips_made"] = double(made);
}

// A sequence operation on the one sequence with the project's counter.
std::function<bool(ProjectTimeline&)> on_sequence(std::function<bool(Sequence&, IdCounter&)> op) {
    return [op](ProjectTimeline& t) {
        Sequence& s = make_mut(make_mut(t.sequences)[0]);
        return op(s, t.next_id);
    };
}

const Time middle = Time{int64_t(clips_per_track), 1};  // clip 50,000 starts here
constexpr ClipId middle_clip = clips_per_track / 2 + 1;

void BM_SplitLinked(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            return bool(split_clip(s, c, middle_clip, middle + Time{1, 2}, true));
        }));
}

void BM_SplitAllTracks(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            return bool(split_tracks_at(s, c, middle + Time{1, 2}, {}));
        }));
}

void BM_Overwrite(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            const Placement p{Clip::create(++c, MediaSource{1}, middle + Time{1, 2}, sec(3)), 3};
            return bool(overwrite_clips(s, c, {&p, 1}));
        }));
}

void BM_Insert(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            const Placement p{Clip::create(++c, MediaSource{1}, middle + Time{1, 2}, sec(3)), 3};
            return bool(insert_clips(s, c, middle + Time{1, 2}, {&p, 1}));
        }));
}

void BM_PlaceMedia(benchmark::State& state) {
    run(state, [](ProjectTimeline& t) {
        MediaPlacement r;
        r.media = 1;
        r.source_out = sec(4);
        r.at = middle;
        r.video_track = 3;
        r.audio_track = 4;
        return bool(place_media(t, 2, r));
    });
}

void BM_Move(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            const std::vector<ClipId> ids{middle_clip, middle_clip + 200000};
            return bool(move_clips(s, c, ids, Time{1, 2}, 0, 0));
        }));
}

void BM_Delete(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter&) {
            const std::vector<ClipId> ids{middle_clip, middle_clip + 200000};
            return bool(delete_clips(s, ids));
        }));
}

void BM_RippleDelete(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter&) {
            const std::vector<ClipId> ids{middle_clip, middle_clip + 200000};
            return bool(ripple_delete_clips(s, ids));
        }));
}

void BM_Lift(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            return bool(lift_range(s, c, {middle + Time{1, 2}, sec(10)}));
        }));
}

void BM_Extract(benchmark::State& state) {
    run(state, on_sequence([](Sequence& s, IdCounter& c) {
            return bool(extract_range(s, c, {middle + Time{1, 2}, sec(10)}));
        }));
}

void BM_Trim(benchmark::State& state) {
    const auto mode = TrimMode(state.range(0));
    run(state, [mode](ProjectTimeline& t) {
        return bool(trim_clip(t, 2, middle_clip, TrimEdge::End, middle + Time{3, 2}, mode));
    });
}

void BM_RippleTrimToPlayhead(benchmark::State& state) {
    run(state, [](ProjectTimeline& t) { return bool(ripple_trim_to_playhead(t, 2, middle + Time{1, 2}, true)); });
}

BENCHMARK(BM_SplitLinked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitAllTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overwrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceMedia)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delete)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RippleDelete)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Extract)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Trim)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RippleTrimToPlayhead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
