// The learn panel with the program's thirteen guides and their pictures, offscreen: its first
// list (the pictures asked for, their decodes handed to the background executor) and a search
// keystroke's redraw, each beside a 60 Hz frame (16.7 ms); and the save of "learned.json" after
// a guide is opened, beside Python writing the same bytes to a temporary file, os.fsync, rename
// and the folder's os.fsync.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "learn_harness.hpp"
#include "scratch_folder.hpp"
#include "shell/data_folder.hpp"
#include "shell/learn/learned_guides.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"

namespace {

namespace pui = platform::ui;
using shell::learn::LearnPanel;
using shell::learn::testing::LearnHarness;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The side panel's list at 348 px (argument 0) or the start screen's Learn page at 1000 px (1),
// every picture decoded.
struct ShownPanel {
    LearnHarness learn;
    pui::TestWindow window;

    explicit ShownPanel(bool page) : window(open(page)) {}

  private:
    pui::TestWindow open(bool page) {
        *learn.guides = vantor_app::learn::learn_guides();
        return page ? learn.open_page(1000) : learn.open(348);
    }
};

// The frame that first asks for the thirteen pictures: the panel's picture cache emptied, then
// one redraw, timed; the decodes it starts finish untimed before the next round.
void BM_FirstListBesideAFrame(benchmark::State& state) {
    ShownPanel shown(state.range(0) == 1);
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        shown.learn.app().update(*shown.learn.panel,
                                 [](LearnPanel& p, pui::Context<LearnPanel>& cx) {
                                     p.guide_pictures.clear();
                                     cx.notify();
                                 });
        const auto start = Clock::now();
        shown.window.draw();
        benchmark::DoNotOptimize(shown.window.scene());
        seconds += seconds_since(start);
        ++frames;
        shown.learn.start.settle(shown.window);
    }
    state.counters["ratio_to_60Hz_frame"] = seconds / double(frames) / (1.0 / 60);
}
BENCHMARK(BM_FirstListBesideAFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keystroke in the search, "capt" and "capti" in turn, and the redraw it makes.
void BM_SearchKeystrokeBesideAFrame(benchmark::State& state) {
    ShownPanel shown(state.range(0) == 1);
    const bool page = state.range(0) == 1;
    const auto input = page ? shown.learn.start.state().search_input
                            : shown.learn.state().search_input;
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        shown.learn.app().update(input, [&](platform::kit::TextInputState& field,
                                            pui::Context<platform::kit::TextInputState>& cx) {
            field.set_text(frames % 2 == 0 ? "capti" : "capt", cx);
            cx.notify();
        });
        shown.window.draw();
        benchmark::DoNotOptimize(shown.window.scene());
        seconds += seconds_since(start);
        ++frames;
    }
    state.counters["ratio_to_60Hz_frame"] = seconds / double(frames) / (1.0 / 60);
}
BENCHMARK(BM_SearchKeystrokeBesideAFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Python's mean seconds for `rounds` writes of the file's bytes as an atomic, synced save; 0
// when Python fails.
double python_fsync_write(const std::filesystem::path& folder, const std::string& bytes,
                          int rounds) {
    bench::ScratchFolder scripts;
    std::ofstream(scripts / "text") << bytes;
    std::ofstream(scripts / "write.py")
        << "import os, sys, time\n"
           "data = open(sys.argv[1], 'rb').read(); folder = sys.argv[2]; rounds = int(sys.argv[3])\n"
           "target = os.path.join(folder, 'peer.json'); temporary = target + '.tmp'\n"
           "start = time.perf_counter()\n"
           "for _ in range(rounds):\n"
           "    with open(temporary, 'wb') as f:\n"
           "        f.write(data); f.flush(); os.fsync(f.fileno())\n"
           "    os.rename(temporary, target)\n"
           "    d = os.open(folder, os.O_RDONLY); os.fsync(d); os.close(d)\n"
           "print((time.perf_counter() - start) / rounds)\n";
    const std::string command = std::string(LUMORA_PYTHON) + " '" + (scripts / "write.py") +
                                "' '" + (scripts / "text") + "' '" + folder.string() + "' " +
                                std::to_string(rounds);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    double seconds = 0;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = 0;
    return ::pclose(pipe) == 0 ? seconds : 0;
}

// Opening the thirteenth guide with twelve on file: the read set gains it and the file of all
// thirteen ids is saved. The file goes back to twelve ids untimed before each round.
void BM_SaveBesidePythonFsync(benchmark::State& state) {
    shell::home::testing::ScratchHome home;
    const auto folder = *shell::data_folder();
    std::filesystem::create_directories(folder);
    shell::learn::LearnedSet ids;
    for (const auto& guide : vantor_app::learn::learn_guides()) ids.insert(guide.id);
    ids.erase("volume");
    const std::string twelve = shell::learn::learned_guides_text(ids);
    ids.insert("volume");
    const std::string thirteen = shell::learn::learned_guides_text(ids);
    double seconds = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        std::ofstream(folder / "learned.json", std::ios::binary | std::ios::trunc) << twelve;
        shell::learn::LearnedGuides learned;
        benchmark::DoNotOptimize(learned.ids());
        const auto start = Clock::now();
        learned.learn("volume");
        seconds += seconds_since(start);
        ++rounds;
    }
    const double ours = seconds / double(rounds);
    const double theirs = python_fsync_write(folder, thirteen, int(rounds));
    state.counters["ratio_to_python_fsync"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_SaveBesidePythonFsync)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
