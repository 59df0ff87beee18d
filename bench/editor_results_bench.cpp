// The editor's background results beside their floors, each paired in every iteration:
// - the waveform analysis of one hour of 48 kHz stereo FLAC beside `ffmpeg -i f -f null -`
//   decoding the same file (FFmpeg's decoder is the floor): "x_ffmpeg" is our time over its;
// - Find Files relinking 50 missing items in a tree of 100,000 files beside one `find` walk of
//   the tree testing the 50 sizes (the stat floor): "x_find" is our time over its; "found" counts
//   the items found within the search's entry budget.
//   editor_results_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/fingerprint.hpp"
#include "peer_seconds.hpp"
#include "scratch_folder.hpp"
#include "sound_hour.hpp"
#include "vantor_app/editor/results/missing_media_scan.hpp"
#include "vantor_app/editor/state/media/waveform_job.hpp"

namespace {

namespace fs = std::filesystem;
using vantor_app::editor::analyse_waveform;
using vantor_app::editor::scan_folders_for_missing_media;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WaveformOfAnHourOfFlac(benchmark::State& state) {
    const fs::path& file = bench::flac_hour();
    if (file.empty()) return state.SkipWithError("ffmpeg could not make the file");
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto waveform = analyse_waveform(file);
        ours += seconds_since(start);
        if (!waveform) return state.SkipWithError("no waveform");
        const double ffmpeg = bench::ffmpeg_decode_seconds(file);
        if (ffmpeg < 0) return state.SkipWithError("ffmpeg failed");
        peer += ffmpeg;
    }
    state.counters["ffmpeg_s"] = peer / double(state.iterations());
    state.counters["x_ffmpeg"] = ours / peer;
}
BENCHMARK(BM_WaveformOfAnHourOfFlac)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

constexpr int folders_per_level = 10;
constexpr int files_per_folder = 100;
constexpr std::size_t missing_items = 50;

struct Tree {
    bench::ScratchFolder scratch;
    fs::path root;
    std::vector<document::MediaItem> missing;
};

// root/a*/b*/c*/f*.mov: 1,000 folders three levels down holding 100,000 files of 0 to 1,023
// bytes, 50 of them (at random places) of 2,000 bytes and more, each one missing item's file.
Tree make_tree() {
    Tree tree;
    tree.root = tree.scratch / "tree";
    std::mt19937_64 random(100000);
    const std::size_t total = std::size_t(folders_per_level * folders_per_level *
                                          folders_per_level * files_per_folder);
    std::vector<std::size_t> targets;
    while (targets.size() < missing_items) {
        const std::size_t at = random() % total;
        if (std::find(targets.begin(), targets.end(), at) == targets.end()) targets.push_back(at);
    }
    std::string bytes;
    std::size_t index = 0;
    for (int a = 0; a < folders_per_level; ++a)
        for (int b = 0; b < folders_per_level; ++b)
            for (int c = 0; c < folders_per_level; ++c) {
                const fs::path folder = tree.root / ("a" + std::to_string(a)) /
                                        ("b" + std::to_string(b)) / ("c" + std::to_string(c));
                fs::create_directories(folder);
                for (int f = 0; f < files_per_folder; ++f, ++index) {
                    const auto target = std::find(targets.begin(), targets.end(), index);
                    const bool is_target = target != targets.end();
                    bytes.resize(is_target ? 2000 + std::size_t(target - targets.begin())
                                           : random() % 1024);
                    for (char& byte : bytes) byte = char(random());
                    const fs::path path = folder / ("f" + std::to_string(f) + ".mov");
                    std::ofstream(path, std::ios::binary).write(bytes.data(),
                                                                std::streamsize(bytes.size()));
                    if (!is_target) continue;
                    document::MediaItem item;
                    item.id = 100 + tree.missing.size();
                    item.name = "clip-" + std::to_string(item.id) + ".mov";
                    item.path = fs::path(tree.scratch / "gone") / item.name;
                    item.fingerprint = *base::fingerprint_file(path);
                    tree.missing.push_back(std::move(item));
                }
            }
    return tree;
}

// One walk of the tree by find, testing every file against the items' sizes.
double find_seconds(const Tree& tree) {
    std::vector<std::string> argv{"find", tree.root.string(), "-type", "f", "("};
    for (std::size_t i = 0; i < tree.missing.size(); ++i) {
        if (i > 0) argv.push_back("-o");
        argv.push_back("-size");
        argv.push_back(std::to_string(tree.missing[i].fingerprint.size) + "c");
    }
    argv.push_back(")");
    return bench::peer_seconds(argv);
}

void BM_RelinkFiftyInAHundredThousandFiles(benchmark::State& state) {
    const Tree tree = make_tree();
    const std::vector<fs::path> folders{tree.root};
    double ours = 0, peer = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = scan_folders_for_missing_media(tree.missing, folders, std::nullopt).size();
        ours += seconds_since(start);
        const double find = find_seconds(tree);
        if (find < 0) return state.SkipWithError("find failed");
        peer += find;
    }
    state.counters["find_ms"] = peer / double(state.iterations()) * 1e3;
    state.counters["x_find"] = ours / peer;
    state.counters["found"] = double(found);
}
BENCHMARK(BM_RelinkFiftyInAHundredThousandFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
