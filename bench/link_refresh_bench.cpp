// Resolving the links of 500 media items to files of 1 to 3 MiB from scratch (each file
// checked and fingerprinted: its first and last MiB hashed), beside b3sum hashing the same
// bytes (each file's first and last MiB, copied out beforehand) in one process on one thread,
// paired in each iteration on warm files. "ratio_to_b3sum" is the refresh's time over b3sum's.
//   link_refresh_bench [--benchmark_...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/fingerprint.hpp"
#include "editor_window_fixture.hpp"
#include "peer_seconds.hpp"
#include "scratch_folder.hpp"
#include "vantor_app/editor/state/media_links.hpp"

namespace {

using namespace vantor_app::editor;
namespace fs = std::filesystem;

constexpr std::size_t items = 500;
constexpr std::size_t mib = std::size_t(1) << 20;
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

struct Files {
    bench::ScratchFolder folder;
    std::vector<fs::path> media;
    // What the fingerprint hashes of each file, for b3sum.
    std::vector<std::string> ends;
};

// Files of random bytes and random lengths from 1 to 3 MiB.
Files make_files() {
    Files files;
    std::mt19937_64 random(500);
    std::vector<char> bytes;
    for (std::size_t i = 0; i < items; ++i) {
        bytes.resize(mib + random() % (2 * mib + 1));
        for (char& b : bytes) b = char(random());
        const fs::path path = files.folder / ("clip-" + std::to_string(i) + ".mov");
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        const std::string ends = files.folder / ("ends-" + std::to_string(i));
        std::ofstream out(ends, std::ios::binary);
        out.write(bytes.data(), std::streamsize(mib));
        const std::size_t tail = std::min(bytes.size() - mib, mib);
        out.write(bytes.data() + bytes.size() - tail, std::streamsize(tail));
        files.media.push_back(path);
        files.ends.push_back(ends);
    }
    return files;
}

document::Project project_of(const Files& files) {
    document::Project project = document::Project::with_sequence(
        "Sequence 1", document::VideoFormat{1920, 1080, document::FrameRate{30, 1}});
    std::vector<document::Shared<document::MediaItem>> list;
    for (std::size_t i = 0; i < files.media.size(); ++i) {
        document::MediaItem item;
        item.id = 100 + i;
        item.name = files.media[i].filename().string();
        item.kind = document::MediaKind::Video;
        item.duration = base::Time{10};
        item.path = files.media[i];
        item.fingerprint = *base::fingerprint_file(files.media[i]);
        list.push_back(document::share(std::move(item)));
    }
    project.timeline.media = document::share_list<document::MediaItem>(std::move(list));
    project.timeline.next_id = 100 + items;
    return project;
}

double b3sum_seconds(const std::vector<std::string>& files) {
    std::vector<std::string> argv{"b3sum", "--num-threads", "1"};
    argv.insert(argv.end(), files.begin(), files.end());
    return bench::peer_seconds(argv);
}

void BM_RefreshFiveHundredLinks(benchmark::State& state) {
    const Files files = make_files();
    vantor_app::editor::testing::EditorWindow w;
    w.open(project_of(files));
    // No thumbnails are made of the random bytes.
    w.run([&](EditorCx& cx) {
        for (std::size_t i = 0; i < items; ++i)
            cx.editor.active_document()->thumbnails_attempted.insert(100 + i);
    });
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.run([](EditorCx& cx) {
            cx.editor.active_document()->link_key.reset();
            refresh_media_links(cx);
        });
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double b3sum = b3sum_seconds(files.ends);
        if (b3sum < 0) return state.SkipWithError("b3sum failed");
        peer += b3sum;
    }
    if (!w.editor().active_document()->missing_media.empty())
        return state.SkipWithError("files were not found");
    state.counters["b3sum_ms"] = peer / double(state.iterations()) * 1e3;
    state.counters["ratio_to_b3sum"] = ours / peer;
}
BENCHMARK(BM_RefreshFiveHundredLinks)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
