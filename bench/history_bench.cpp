// Committing edits to the undo history of projects of 1,000, 20,000 and 200,000 clips: each run
// copies the current step's project, trims one clip, and commits it (the comparison with the
// step before, the project check and the push with its weight and budget). "History/Memory"
// commits 100 trims to the largest project and sets the heap growth that the 100 steps cost
// ("heap_bytes") beside the history's own estimate of their weight ("estimated_bytes").

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "document/edit/trimming.hpp"
#include "document/history/commit.hpp"

namespace {

using base::Time;
using namespace document;
using namespace document::history;

// Half the clips on V1 and half on A1, clip k lasting 1 s from 2k s; media 1 is an hour long.
Project project_of(uint64_t clips) {
    Project p;
    p.active = 2;
    MediaItem item;
    item.id = 1;
    item.duration = Time{3600 * 24, 1};
    item.audio_channels = 2;
    p.timeline.media = share_list<MediaItem>({share(item)});
    Sequence s = Sequence::create(2, "Large", VideoFormat{1920, 1080, FrameRate{30, 1}});
    uint64_t next = 10;
    const auto track = [&](uint64_t id, TrackKind kind, uint64_t count) {
        Track tr;
        tr.id = id;
        tr.kind = kind;
        std::vector<Shared<Clip>> list;
        list.reserve(count);
        for (uint64_t k = 0; k < count; ++k)
            list.push_back(
                share(Clip::create(next++, MediaSource{1}, Time{int64_t(2 * k), 1}, Time{1, 1})));
        tr.clips = ClipList(std::move(list));
        return share(std::move(tr));
    };
    s.video_tracks = share_list<Track>({track(3, TrackKind::Video, clips / 2)});
    s.audio_tracks = share_list<Track>({track(4, TrackKind::Audio, clips - clips / 2)});
    p.timeline.sequences = share_list<Sequence>({share(std::move(s))});
    p.timeline.next_id = next;
    return p;
}

// Trims the middle clip of V1 to half a second and back, so every commit changes the project.
void commit_trim(DocumentEdits& document, uint64_t clips, int64_t n) {
    Project p = clone_project(document.history.current_document());
    const uint64_t id = 10 + clips / 4;
    const Time start{int64_t(2 * (clips / 4)), 1};
    const Time end = n % 2 ? start + Time{1, 2} : start + Time{1, 1};
    (void)edit::trim_clip(p, id, edit::TrimEdge::End, end, edit::TrimMode::Plain);
    const Instant now{n, 0};
    const CommitResult result =
        commit_history_step(document, ui::AppText::undo_step, std::move(p), {}, now);
    if (!std::holds_alternative<Committed>(result) || !std::get<Committed>(result).changed)
        throw std::runtime_error("the trim was not committed");
}

void BM_Commit(benchmark::State& state) {
    const auto clips = static_cast<uint64_t>(state.range(0));
    DocumentEdits document(History(project_of(clips), true));
    int64_t n = 0;
    for (auto _ : state) commit_trim(document, clips, ++n);
    state.counters["steps"] = static_cast<double>(document.history.steps().size());
}
BENCHMARK(BM_Commit)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_HistoryMemory(benchmark::State& state) {
    constexpr uint64_t clips = 200000;
    for (auto _ : state) {
        DocumentEdits document(History(project_of(clips), true, uint64_t{1} << 40));
        const std::size_t before = mallinfo2().uordblks;
        for (int64_t n = 1; n <= 100; ++n) commit_trim(document, clips, n);
        const std::size_t after = mallinfo2().uordblks;
        uint64_t estimated = 0;
        for (const HistoryStep& step : document.history.steps()) estimated += step.weight;
        state.counters["heap_bytes"] = static_cast<double>(after - before);
        state.counters["estimated_bytes"] = static_cast<double>(estimated);
    }
}
BENCHMARK(BM_HistoryMemory)->Name("History/Memory")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
