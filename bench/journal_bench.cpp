// The autosave journal of projects whose documents are about 1, 20 and 200 MB.
//
// "Journal/Write/<MB>" writes the whole state again (every file flushed to the disk) and sets
// the bytes one write puts on disk ("bytes_written"). "Journal/Background/<MB>" runs the
// editor's periodic step on a tab: the preparation on the main thread ("prepare_ms"), the write
// on a background thread ("write_ms"), and, while the write runs, the longest time the main
// thread waited for a 1 ms tick of its own ("main_gap_ms"), which stays near 1 ms when the main
// thread is free.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "base/json_write.hpp"
#include "document/container/project_file_form.hpp"
#include "document/history/commit.hpp"
#include "document/project_json.hpp"
#include "document/recovery/journal_write.hpp"
#include "document/recovery/recovery_session.hpp"
#include "document/recovery/tab_autosave.hpp"

namespace {

using namespace document;
using Clock = std::chrono::steady_clock;

// Named media clips on two tracks of one sequence.
Project project_of(std::size_t clips) {
    Project p = Project::with_sequence("Main", VideoFormat{1920, 1080, FrameRate{25, 1}});
    MediaItem item;
    item.id = ++p.timeline.next_id;
    item.name = "interview.mov";
    item.path = "/media/interview.mov";
    make_mut(p.timeline.media).push_back(share(std::move(item)));
    Sequence& s = make_mut(make_mut(p.timeline.sequences)[0]);
    for (std::size_t t = 0; t < 2; ++t) {
        std::vector<Shared<Clip>> clips_of;
        clips_of.reserve(clips / 2);
        for (std::size_t i = 0; i < clips / 2; ++i) {
            auto clip = Clip::create(++p.timeline.next_id, MediaSource{p.timeline.media->at(0)->id},
                                     base::Time{int64_t(i) * 2, 1}, base::Time{1, 1});
            clip.name = "Interview take " + std::to_string(clip.id);
            clips_of.push_back(share(std::move(clip)));
        }
        make_mut(make_mut(s.video_tracks)[t]).clips = ClipList(std::move(clips_of));
    }
    return p;
}

std::size_t document_bytes(const Project& p) {
    return base::write_json(*write_project_value(p)).size();
}

// A project whose document is about `megabytes` MB, built once per size.
const Project& project_of_size(std::int64_t megabytes) {
    static std::map<std::int64_t, Project> made;
    auto it = made.find(megabytes);
    if (it == made.end()) {
        const double per_clip = document_bytes(project_of(2000)) / 2000.0;
        const auto clips = static_cast<std::size_t>(megabytes * 1e6 / per_clip);
        it = made.emplace(megabytes, project_of(clips)).first;
    }
    return it->second;
}

// A session folder of its own under the temporary folder, removed afterwards.
struct BenchSession {
    std::filesystem::path recovery =
        std::filesystem::temp_directory_path() / ("journal_bench_" + std::to_string(getpid()));
    RecoveryStart start = start_recovery_session(recovery);
    ~BenchSession() {
        start.session.reset();
        std::filesystem::remove_all(recovery);
    }
};

// One unsaved tab holding the project.
struct OneTab : AutosaveTabs {
    std::string name = "Bench.vproj";
    std::optional<std::filesystem::path> path;
    container::ProjectFileData kept;
    history::DocumentEdits edits;
    TabAutosave autosave;

    explicit OneTab(const Project& p) : edits(history::History(clone_project(p), false)) {}
    std::size_t tab_count() const override { return 1; }
    AutosaveTab tab(std::size_t) override {
        return AutosaveTab{1, name, path, kept, edits, autosave};
    }
    void notify_changed() override {}
};

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_JournalWrite(benchmark::State& state) {
    const Project& p = project_of_size(state.range(0));
    BenchSession session;
    auto journal = *open_journal_folder(session.start.session->folder(), 1);
    const auto data = *write_project_value(p, {});
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const auto written = write_autosave_journal(journal, data);
        if (!written) state.SkipWithError(written.error().display().c_str());
        bytes = written ? written->bytes : 0;
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_JournalBackground(benchmark::State& state) {
    const Project& p = project_of_size(state.range(0));
    BenchSession session;
    OneTab tabs(p);
    const RecoverySession* recovery = &*session.start.session;
    double prepare = 0, write = 0, gap = 0;
    for (auto _ : state) {
        const AutosaveTime time = autosave_time_now();
        tabs.edits.first_change_time = time.now;
        tabs.edits.last_change_time.reset();
        const auto started = Clock::now();
        auto job = start_background_autosave(tabs.tab(0), recovery, time, AutosaveDelays{{}, {}});
        const auto prepared = Clock::now();
        if (!job) {
            state.SkipWithError("the write did not start");
            break;
        }
        std::atomic<bool> done = false;
        Clock::time_point written;
        std::thread worker([&] {
            run_background_autosave(*job);
            written = Clock::now();
            done = true;
        });
        double longest = 0;
        for (auto last = Clock::now(); !done;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto now = Clock::now();
            longest = std::max(longest, ms_between(last, now));
            last = now;
        }
        worker.join();
        finish_background_autosave(tabs, std::move(*job), recovery);
        prepare += ms_between(started, prepared);
        write += ms_between(prepared, written);
        gap = std::max(gap, longest);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepare / n;
    state.counters["write_ms"] = write / n;
    state.counters["main_gap_ms"] = gap;
}

BENCHMARK(BM_JournalWrite)
    ->Name("Journal/Write")
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_JournalBackground)
    ->Name("Journal/Background")
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
