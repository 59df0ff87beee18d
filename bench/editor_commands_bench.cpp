// The editor's commands on large projects, each as the share of a 60 Hz frame (16.7 ms) that the
// whole command takes (its step, the document's refresh and the window's next frame,
// "frame_share") and, where an engine call does the work, as a ratio to that call on a copy
// plus its commit ("over_engine"):
//   - Undo and Redo of a clip switched off, on 200,000 clips (two tracks of 100,000);
//   - the tab's recovery journal of that project written at once, beside Python writing the
//     same files and fsyncing each ("over_python");
//   - on 50 tracks of 2,000 clips (100,000): Split All at the playhead, Ripple Delete of 100
//     selected clips, Paste of 100 copied clips and Nest of 100 (no engine call: only its
//     frame share).
// Every command is taken back by an undo outside the timed part, so each run starts alike.
//   editor_commands_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/edit/clipboard.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/history/commit.hpp"
#include "document/recovery/recovery_session.hpp"
#include "editor_frames.hpp"
#include "scratch_folder.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/clip_settings.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/nest.hpp"
#include "vantor_app/editor/state/autosave.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vantor_app::editor;
using Clock = std::chrono::steady_clock;
using base::Time;
using vantor_app::editor::testing::EditorWindow;

// `tracks` video tracks of `clips` clips each, clip k lasting 1 s from 2k s, all of one hour-long
// media item; one audio track, empty. Track ids from 2, clip ids after the tracks'.
document::Project large_project(std::size_t tracks, std::size_t clips) {
    document::Project p = document::Project::with_sequence(
        "Large", document::VideoFormat{1920, 1080, document::FrameRate{25, 1}});
    document::MediaItem item;
    item.id = ++p.timeline.next_id;
    item.name = "interview.mov";
    item.kind = document::MediaKind::Video;
    item.duration = Time{3600 * 24, 1};
    document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    std::vector<document::Shared<document::Track>> video;
    for (std::size_t t = 0; t < tracks; ++t) {
        document::Track track = document::Track::create(
            ++p.timeline.next_id, document::TrackKind::Video, "V" + std::to_string(t + 1));
        std::vector<document::Shared<document::Clip>> list;
        list.reserve(clips);
        for (std::size_t c = 0; c < clips; ++c)
            list.push_back(document::share(document::Clip::create(
                ++p.timeline.next_id, document::MediaSource{p.timeline.media->at(0)->id},
                Time{std::int64_t(2 * c), 1}, Time{1, 1})));
        track.clips = document::ClipList(std::move(list));
        video.push_back(document::share(std::move(track)));
    }
    s.video_tracks = document::share_list<document::Track>(std::move(video));
    return p;
}

const document::Sequence& sequence_in_view(EditorWindow& w) {
    return *active_sequence(*active_project(w.editor()));
}

// The window with the project in an unsaved tab, drawn once.
struct LargeTab {
    EditorWindow w;
    explicit LargeTab(document::Project project) {
        // The tests' element-tree dump is no part of the real window's frame.
        w.window->window().set_dump_enabled(false);
        w.open(std::move(project), "Large");
        w.window->settle();
    }
    const OpenDocument& tab() { return *w.editor().active_document(); }
};

// The ids of `count` clips around the middle of the tracks, spread over them in turn.
std::vector<std::uint64_t> clips_around_middle(const document::Sequence& s, std::size_t count) {
    std::vector<std::uint64_t> ids;
    const auto& tracks = *s.video_tracks;
    for (std::size_t i = 0; ids.size() < count; ++i) {
        const document::Track& track = *tracks[i % tracks.size()];
        ids.push_back(track.clips[track.clips.size() / 2 + i / tracks.size()]->id);
    }
    return ids;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `command` on the editor and draws the frame it asks for, then takes it back with an
// undo (not timed); the mean time of the command and its frame as a share of a 60 Hz frame, and
// the command's own milliseconds ("command_ms").
double command_frame_share(benchmark::State& state, LargeTab& f,
                           const std::function<void(EditorCx&)>& command) {
    double spent = 0, commanding = 0;
    const std::size_t steps = f.tab().edits.history.steps().size();
    for (auto _ : state) {
        f.w.test.advance_clock(std::chrono::milliseconds(700));
        const auto start = Clock::now();
        f.w.run([&](EditorCx& cx) { command(cx); });
        commanding += ms_since(start);
        f.w.window->settle();
        spent += ms_since(start);
        if (f.tab().edits.history.steps().size() != steps + 1) {
            state.SkipWithError("the command added no undo step");
            return 0;
        }
        f.w.run([](EditorCx& cx) { undo_redo(cx, true); });
        f.w.window->settle();
    }
    // The command without the frame it asks for.
    state.counters["command_ms"] = commanding / static_cast<double>(state.iterations());
    return spent / 1000 / static_cast<double>(state.iterations()) / bench::frame_seconds;
}

// The same edit as the engine does it on a copy of the current project, then its commit into
// a copy of the tab's history: the mean milliseconds.
double engine_ms(LargeTab& f, int runs,
                 const std::function<document::edit::EditStatus(document::Project&)>& edit) {
    double spent = 0;
    for (int i = 0; i < runs; ++i) {
        document::history::DocumentEdits edits = f.tab().edits;
        const auto start = Clock::now();
        document::Project copy = document::clone_project(edits.history.current_document());
        if (!edit(copy)) return 0;
        const auto committed =
            document::history::commit_history_step(edits, ui::AppText::step_split, std::move(copy),
                                                   edits.selection, document::history::Instant{});
        benchmark::DoNotOptimize(committed);
        spent += ms_since(start);
    }
    return spent / runs;
}

void report(benchmark::State& state, double frame_share, double engine) {
    state.counters["frame_share"] = frame_share;
    if (engine > 0)
        state.counters["over_engine"] = frame_share * bench::frame_seconds * 1000 / engine;
}

void select_clips(EditorCx& cx, std::vector<std::uint64_t> clips) {
    document::history::Selection selection;
    selection.clips = std::move(clips);
    set_selection(cx, std::move(selection));
}

void set_selection_of(LargeTab& f, std::vector<std::uint64_t> clips) {
    f.w.run([&](EditorCx& cx) { select_clips(cx, std::move(clips)); });
}

void set_playhead(LargeTab& f, Time t) {
    f.w.run([&](EditorCx& cx) { seek(cx, t); });
}

// Undo, then Redo, of a clip switched off on 200,000 clips: each move with its refresh and frame.
void BM_UndoRedo(benchmark::State& state) {
    LargeTab f(large_project(2, 100'000));
    const std::uint64_t clip = (*sequence_in_view(f.w).video_tracks)[0]->clips[50'000]->id;
    set_selection_of(f, {clip});
    f.w.run([](EditorCx& cx) { on_toggle_enabled(cx); });
    if (f.tab().edits.history.steps().size() != 2)
        return state.SkipWithError("switching the clip off made no step");
    bool undo = true;
    bench::editor_frames(state, f.w, [&](EditorCx& cx) {
        undo_redo(cx, undo);
        undo = !undo;
    });
    if (f.tab().edits.history.steps().size() != 2)
        state.SkipWithError("undo and redo changed the history");
    // The moves with their refresh but without the frame (the history's own move only swaps
    // the current step).
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) f.w.run([&](EditorCx& cx) { undo_redo(cx, i % 2 == 0); });
    state.counters["command_ms"] = ms_since(start) / 100;
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->Iterations(40);

// Writes the files of `folder` again under `target` with Python, each written and fsynced, and
// gives Python's seconds for that (its start not counted); 0 when Python fails.
double python_write_fsync(const fs::path& folder, const fs::path& target) {
    const fs::path script = target.parent_path() / "write_fsync.py";
    std::ofstream(script)
        << "import os, sys, time\n"
           "source, target = sys.argv[1], sys.argv[2]\n"
           "files = []\n"
           "for root, _, names in os.walk(source):\n"
           "    for name in names:\n"
           "        path = os.path.join(root, name)\n"
           "        files.append((os.path.relpath(path, source), open(path, 'rb').read()))\n"
           "start = time.perf_counter()\n"
           "for relative, data in files:\n"
           "    path = os.path.join(target, relative)\n"
           "    os.makedirs(os.path.dirname(path), exist_ok=True)\n"
           "    with open(path, 'wb') as f:\n"
           "        f.write(data)\n"
           "        f.flush()\n"
           "        os.fsync(f.fileno())\n"
           "print(time.perf_counter() - start)\n";
    const std::string command = std::string(LUMORA_PYTHON) + " '" + script.string() + "' '" +
                                folder.string() + "' '" + target.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    double seconds = 0;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = 0;
    return ::pclose(pipe) == 0 ? seconds : 0;
}

// The tab's journal written at once on 200,000 clips, each run after a change; beside Python
// writing and fsyncing the files of the journal.
void BM_WriteAutosave(benchmark::State& state) {
    const bench::ScratchFolder scratch;
    (void)document::open_recovery_session(fs::path(scratch / "data"));
    if (!document::recovery_session()) return state.SkipWithError("no recovery session");
    LargeTab f(large_project(2, 100'000));
    const std::uint64_t clip = (*sequence_in_view(f.w).video_tracks)[0]->clips[50'000]->id;
    set_selection_of(f, {clip});
    double spent = 0;
    for (auto _ : state) {
        // A change the journal does not hold yet: the clip switched off or on again, each a
        // step of its own (an undo could go back to the saved step, which needs no journal).
        f.w.run([](EditorCx& cx) { on_toggle_enabled(cx); });
        document::AutosaveAnswer answer{};
        const auto start = Clock::now();
        f.w.run([&](EditorCx& cx) { answer = write_autosave(cx, 0); });
        spent += ms_since(start);
        if (answer != document::AutosaveAnswer::written)
            return state.SkipWithError("the journal was not written");
    }
    const double ms = spent / static_cast<double>(state.iterations());
    const fs::path journal =
        document::recovery_session()->folder() / (std::to_string(f.tab().document_id) + ".journal");
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(journal))
        if (entry.is_regular_file()) bytes += entry.file_size();
    const double python = python_write_fsync(journal, fs::path(scratch / "python"));
    state.counters["write_ms"] = ms;
    state.counters["journal_bytes"] = static_cast<double>(bytes);
    if (python > 0) {
        state.counters["python_ms"] = python * 1000;
        state.counters["over_python"] = ms / (python * 1000);
    }
}
BENCHMARK(BM_WriteAutosave)->Unit(benchmark::kMillisecond)->Iterations(6);

constexpr std::size_t wide_tracks = 50;
constexpr std::size_t clips_per_track = 2'000;
// The middle of clip 1,000 of each track.
const Time middle = Time{2'000, 1} + Time{1, 2};

std::vector<std::uint64_t> track_ids(const document::Sequence& s) {
    std::vector<std::uint64_t> ids;
    for (const auto& track : *s.video_tracks) ids.push_back(track->id);
    return ids;
}

void BM_SplitAll(benchmark::State& state) {
    LargeTab f(large_project(wide_tracks, clips_per_track));
    set_playhead(f, middle);
    const std::vector<std::uint64_t> tracks = track_ids(sequence_in_view(f.w));
    const double share =
        command_frame_share(state, f, [](EditorCx& cx) { on_split_all_tracks(cx); });
    report(
        state, share, engine_ms(f, 10, [&](document::Project& p) {
            return vantor_app::editor::change_sequence_in_view(
                p, [&](document::Sequence& s, document::edit::IdCounter& counter) {
                    return status_of(document::edit::split_tracks_at(s, counter, middle, tracks));
                });
        }));
}

void BM_RippleDelete100(benchmark::State& state) {
    LargeTab f(large_project(wide_tracks, clips_per_track));
    const std::vector<std::uint64_t> ids = clips_around_middle(sequence_in_view(f.w), 100);
    const double share = command_frame_share(state, f, [&](EditorCx& cx) {
        select_clips(cx, ids);
        on_ripple_delete(cx);
    });
    report(state, share, engine_ms(f, 10, [&](document::Project& p) {
               return vantor_app::editor::change_sequence_in_view(
                   p, [&](document::Sequence& s, document::edit::IdCounter&) {
                       return document::edit::ripple_delete_clips(s, ids);
                   });
           }));
}

void BM_Paste100(benchmark::State& state) {
    LargeTab f(large_project(wide_tracks, clips_per_track));
    const std::vector<std::uint64_t> ids = clips_around_middle(sequence_in_view(f.w), 100);
    set_selection_of(f, ids);
    f.w.run([](EditorCx& cx) { copy_selection(cx); });
    set_playhead(f, Time{1'000, 1} + Time{1, 3});
    const double share = command_frame_share(state, f, [](EditorCx& cx) { on_paste(cx); });
    const std::vector<document::edit::ClipboardEntry> entries = *f.w.editor().clipboard;
    report(
        state, share, engine_ms(f, 10, [&](document::Project& p) {
            return status_of(document::edit::paste_clips(p, entries, Time{1'000, 1} + Time{1, 3}));
        }));
}

void BM_Nest100(benchmark::State& state) {
    LargeTab f(large_project(wide_tracks, clips_per_track));
    const std::vector<std::uint64_t> ids = clips_around_middle(sequence_in_view(f.w), 100);
    const double share = command_frame_share(state, f, [&](EditorCx& cx) {
        select_clips(cx, ids);
        on_nest(cx);
    });
    report(state, share, 0);
}

BENCHMARK(BM_SplitAll)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RippleDelete100)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Paste100)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Nest100)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
