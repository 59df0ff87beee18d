// Edit operations on a project whose sequence holds its clips in halves on V1 and A1, at each
// clip count of --clips (by default 200,000 and 1,000,000; the larger is beyond what a project
// may hold, so its commit check refuses it after doing its work). Each run edits a cheap copy of
// the project, as an edit of the undo history's current step does, then makes the checks of a
// commit (the comparison with the step before and the project check of what differs from it), and
// reports how many clip records the edit made anew
// ("clips_made"): only the clips the edit changes, never the untouched ones, whose records are
// shared, nor the ones it only moves in time, which keep theirs. "edit_us" is the share of the
// time spent in the edit itself, without the commit checks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <unordered_set>

#include "clip_counts.hpp"
#include "document/edit/clipboard.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/moving.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/slip_slide_roll.hpp"
#include "document/edit/speed.hpp"
#include "document/edit/transitions.hpp"
#include "document/edit/trimming.hpp"
#include "document/project_check.hpp"

namespace {

using base::Time;
using namespace document;
using namespace document::edit;

Time sec(int64_t n) {
    return Time{n, 1};
}

// The project of one clip count and the places the edits aim at.
struct Sample {
    Project project;
    // Clip k of a track starts at 2k s, so the middle clip of V1 starts here.
    Time middle;
    ClipId middle_clip;
    // The A1 clip linked with the middle clip.
    ClipId partner;
};

// Clip k of a track lasts 1 s from 2k s; V1 clips are 1 .. n, A1 clips n + 1 .., linked in
// pairs, for n clips a track. A1 holds a few clips fewer, so that the edits that add clips stay
// within the project limit.
Sample make_sample(uint64_t clips_per_track) {
    Project p;
    p.active = 2;
    ProjectTimeline& t = p.timeline;
    MediaItem item;
    item.id = 1;
    item.duration = sec(3600);
    item.audio_channels = 2;
    t.media = share_list<MediaItem>({share(item)});
    Sequence s = Sequence::create(2, "Large", VideoFormat{1920, 1080, FrameRate{30, 1}});
    const auto track = [&](uint64_t id, TrackKind kind, uint64_t first, uint64_t count) {
        Track tr;
        tr.id = id;
        tr.kind = kind;
        std::vector<Shared<Clip>> clips;
        clips.reserve(count);
        for (uint64_t k = 0; k < count; ++k) {
            Clip c = Clip::create(first + k, MediaSource{1}, sec(int64_t(2 * k)), sec(1));
            c.link = 2 * clips_per_track + 1 + k;
            clips.push_back(share(std::move(c)));
        }
        tr.clips = ClipList(std::move(clips));
        return share(std::move(tr));
    };
    s.video_tracks = share_list<Track>({track(3, TrackKind::Video, 1, clips_per_track)});
    s.audio_tracks =
        share_list<Track>({track(4, TrackKind::Audio, clips_per_track + 1, clips_per_track - 10)});
    t.sequences = share_list<Sequence>({share(std::move(s))});
    t.next_id = 3 * clips_per_track;
    const ClipId middle_clip = clips_per_track / 2 + 1;
    return {std::move(p), Time{int64_t(clips_per_track), 1}, middle_clip,
            middle_clip + clips_per_track};
}

const Sample& sample(const benchmark::State& state) {
    static std::map<int64_t, Sample> made;
    auto it = made.find(state.range(0));
    if (it == made.end())
        it = made.emplace(state.range(0), make_sample(uint64_t(state.range(0)) / 2)).first;
    return it->second;
}

std::size_t clips_made(const Project& before, const Project& after) {
    std::unordered_set<const Clip*> old;
    for (const auto* list : {&before.timeline.sequences->front()->video_tracks,
                             &before.timeline.sequences->front()->audio_tracks})
        for (const auto& tr : **list)
            for (const ClipRef c : tr->clips) old.insert(c.record());
    std::size_t made = 0;
    for (const auto* list : {&after.timeline.sequences->front()->video_tracks,
                             &after.timeline.sequences->front()->audio_tracks})
        for (const auto& tr : **list)
            for (const ClipRef c : tr->clips) made += !old.contains(c.record());
    return made;
}

// Runs `edit` on a fresh copy of the project each iteration; making the copy, counting the
// records made and releasing the copy are not timed.
void run(benchmark::State& state, const std::function<bool(Project&)>& edit) {
    const Project& base = sample(state).project;
    const bool within_limit = state.range(0) <= 200000;
    std::size_t made = 0;
    bool first = true;
    double edit_us = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Project>(clone_project(base));
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const bool edited = edit(*copy);
        edit_us +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                .count();
        // above the project limit of 200,000 clips the check refuses every project
        const bool valid = bool(validate_project_change(*copy, base));
        const char* fault = !edited                  ? "the edit failed"
                            : *copy == base          ? "the edit changed nothing"
                            : !valid && within_limit ? "the edited project is not valid"
                                                     : nullptr;
        if (fault) {
            state.SkipWithError(fault);
            break;
        }
        state.PauseTiming();
        if (first) made = clips_made(base, *copy);  // every run makes the same records
        first = false;
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["clips_made"] = double(made);
    state.counters["edit_us"] = benchmark::Counter(edit_us, benchmark::Counter::kAvgIterations);
}

// A sequence operation on the one sequence with the project's counter.
std::function<bool(Project&)> on_sequence(std::function<bool(Sequence&, IdCounter&)> op) {
    return [op](Project& p) {
        Sequence& s = make_mut(make_mut(p.timeline.sequences)[0]);
        return op(s, p.timeline.next_id);
    };
}

void BM_SplitLinked(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            return bool(split_clip(s, c, x.middle_clip, x.middle + Time{1, 2}, true));
        }));
}

void BM_SplitAllTracks(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            return bool(split_tracks_at(s, c, x.middle + Time{1, 2}, {}));
        }));
}

void BM_Overwrite(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            const Placement p{Clip::create(++c, MediaSource{1}, x.middle + Time{1, 2}, sec(3)), 3};
            return bool(overwrite_clips(s, c, {&p, 1}));
        }));
}

void BM_Insert(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            const Placement p{Clip::create(++c, MediaSource{1}, x.middle + Time{1, 2}, sec(3)), 3};
            return bool(insert_clips(s, c, x.middle + Time{1, 2}, {&p, 1}));
        }));
}

void BM_PlaceMedia(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, [&x](Project& t) {
        MediaPlacement r;
        r.media = 1;
        r.source_out = sec(4);
        r.at = x.middle;
        r.video_track = 3;
        r.audio_track = 4;
        return bool(place_media(t, r));
    });
}

void BM_Move(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            const std::vector<ClipId> ids{x.middle_clip, x.partner};
            return bool(move_clips(s, c, ids, Time{1, 2}, 0, 0));
        }));
}

void BM_Delete(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter&) {
            const std::vector<ClipId> ids{x.middle_clip, x.partner};
            return bool(delete_clips(s, ids));
        }));
}

void BM_RippleDelete(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter&) {
            const std::vector<ClipId> ids{x.middle_clip, x.partner};
            return bool(ripple_delete_clips(s, ids));
        }));
}

void BM_Lift(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            return bool(lift_range(s, c, {x.middle + Time{1, 2}, sec(10)}));
        }));
}

void BM_Extract(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, on_sequence([&x](Sequence& s, IdCounter& c) {
            return bool(extract_range(s, c, {x.middle + Time{1, 2}, sec(10)}));
        }));
}

void BM_Trim(benchmark::State& state) {
    const Sample& x = sample(state);
    const auto mode = TrimMode(state.range(1));
    run(state, [&x, mode](Project& t) {
        return bool(trim_clip(t, x.middle_clip, TrimEdge::End, x.middle + Time{3, 2}, mode));
    });
}

void BM_RippleTrimToPlayhead(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, [&x](Project& t) {
        return bool(ripple_trim_to_playhead(t, x.middle + Time{1, 2}, true));
    });
}

void BM_Slip(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, [&x](Project& t) { return bool(slip_clip(t, x.middle_clip, Time{1, 2})); });
}

void BM_Slide(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, [&x](Project& t) { return bool(slide_clip(t, x.middle_clip, Time{1, 4})); });
}

void BM_SetSpeed(benchmark::State& state) {
    const Sample& x = sample(state);
    const bool ripple = state.range(1) != 0;
    run(state, [&x, ripple](Project& t) {
        return bool(set_clip_speed(t, x.middle_clip, SpeedChange{0.5, false, true, ripple}));
    });
}

void BM_Paste(benchmark::State& state) {
    const Sample& x = sample(state);
    const auto& s = *x.project.timeline.sequences->front();
    const std::vector<ClipId> ids{x.middle_clip, x.partner};
    const auto entries = copy_clips(s.video_tracks, s.audio_tracks, ids);
    run(state, [&](Project& t) { return bool(paste_clips(t, entries, x.middle + Time{1, 4})); });
}

void BM_AddTransition(benchmark::State& state) {
    const Sample& x = sample(state);
    run(state, [&x](Project& t) {
        return bool(add_transition(t, 3, x.middle + Time{1, 1}, TransitionKind{}, Time{1, 2}));
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int64_t> counts = bench::clip_counts(argc, argv, {200000, 1000000});
    for (const int64_t n : counts) {
        benchmark::RegisterBenchmark("BM_SplitLinked", BM_SplitLinked)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_SplitAllTracks", BM_SplitAllTracks)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Overwrite", BM_Overwrite)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Insert", BM_Insert)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_PlaceMedia", BM_PlaceMedia)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Move", BM_Move)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Delete", BM_Delete)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_RippleDelete", BM_RippleDelete)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Lift", BM_Lift)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Extract", BM_Extract)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        for (const int64_t a : {0, 1, 2})
            benchmark::RegisterBenchmark("BM_Trim", BM_Trim)
                ->Args({n, a})
                ->ArgNames({"clips", "mode"})
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_RippleTrimToPlayhead", BM_RippleTrimToPlayhead)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Slip", BM_Slip)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Slide", BM_Slide)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        for (const int64_t a : {0, 1})
            benchmark::RegisterBenchmark("BM_SetSpeed", BM_SetSpeed)
                ->Args({n, a})
                ->ArgNames({"clips", "ripple"})
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Paste", BM_Paste)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_AddTransition", BM_AddTransition)
            ->Arg(n)
            ->ArgName("clips")
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
