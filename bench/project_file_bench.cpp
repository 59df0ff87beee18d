// Saving and opening project files at each clip count of --clips (by default 1,000, 20,000 and
// 200,000), the open and its parse of the document text beside Python's json module reading that
// text, and the save job's cost against the number of media items whose files it fingerprints.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "clip_counts.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/project.hpp"
#include "document/project_json.hpp"
#include "document/shared.hpp"
#include "python_json.hpp"
#include "sample_project.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the whole run, removed at exit.
const bench::ScratchFolder& scratch() {
    static const bench::ScratchFolder folder;
    return folder;
}

document::Project project_with_clips(std::size_t clips, std::size_t name_length) {
    document::Project p = bench::project_with_media("interview.mov");
    const std::uint64_t media = p.timeline.next_id;
    // The clips go to the four default tracks in turn, video first.
    std::array<std::vector<document::Shared<document::Clip>>, 4> per_track;
    for (std::size_t i = 0; i < clips; ++i) {
        const std::uint64_t id = ++p.timeline.next_id;
        std::string name = "Take " + std::to_string(id) + ":";
        while (name.size() < name_length)
            name += " answer " + std::to_string(name.size() * 7919 % 10007);
        per_track[i % 4].push_back(bench::sample_clip(id, media, base::Time{int64_t(i / 4) * 3, 1},
                                                      name.substr(0, name_length)));
    }
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    for (std::size_t t = 0; t < 4; ++t) {
        auto& list =
            t < 2 ? document::make_mut(s.video_tracks) : document::make_mut(s.audio_tracks);
        document::make_mut(list[t % 2]).clips = document::ClipList(std::move(per_track[t]));
    }
    return p;
}

// The file data of a project of `clips` clips, made once per count.
const document::container::ProjectFileData& file_of(std::size_t clips) {
    static std::map<std::size_t, document::container::ProjectFileData> made;
    auto found = made.find(clips);
    if (found != made.end()) return found->second;
    auto data = document::write_project_value(project_with_clips(clips, 40), {});
    return made.emplace(clips, std::move(*data)).first->second;
}

void BM_SaveProject(benchmark::State& state) {
    const auto& data = file_of(std::size_t(state.range(0)));
    const fs::path path = scratch() / ("save-" + std::to_string(state.range(0)) + ".vproj");
    for (auto _ : state)
        if (!document::container::write_project_file(path, data, false))
            state.SkipWithError("save");
    const auto document = int64_t(document::container::write_part_json(data.document).size());
    state.SetBytesProcessed(int64_t(state.iterations()) * document);
    state.counters["document_MB"] = double(document) / 1e6;
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

// Python's json.loads of `text` and `work` timed in each repetition: our time against theirs as
// "vs_python_json".
template <class Work>
void beside_python(benchmark::State& state, const std::string& text, Work work) {
    const bench::PythonJson python(text);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        theirs += python.seconds("loads");
        const auto start = std::chrono::steady_clock::now();
        work();
        const double taken =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += taken;
        state.SetIterationTime(taken);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    if (theirs == 0) return state.SkipWithError("Python's json module could not read the text");
    state.counters["vs_python_json"] = ours / theirs;
}

// The whole open against the peer's parse of the file's document text alone.
void BM_OpenProject(benchmark::State& state) {
    const auto& data = file_of(std::size_t(state.range(0)));
    const fs::path path = scratch() / ("open-" + std::to_string(state.range(0)) + ".vproj");
    if (!document::container::write_project_file(path, data, false)) state.SkipWithError("save");
    beside_python(state, document::container::write_part_json(data.document), [&] {
        auto opened = document::container::read_project_file(path);
        if (!opened) state.SkipWithError(opened.error().message().c_str());
        benchmark::DoNotOptimize(opened);
    });
}

// The open's parse of the document text, beside the peer's.
void BM_ParseDocument(benchmark::State& state) {
    const std::string text =
        document::container::write_part_json(file_of(std::size_t(state.range(0))).document);
    beside_python(state, text, [&] {
        auto value = base::parse_json_value(text);
        if (!value) state.SkipWithError(value.error().text().c_str());
        benchmark::DoNotOptimize(value);
    });
}

// Media items of 8 MiB sparse files: each save fingerprints the first and the last MiB.
void BM_SaveJobMedia(benchmark::State& state) {
    const auto items = std::size_t(state.range(0));
    const fs::path folder = scratch() / ("media-" + std::to_string(items));
    fs::create_directories(folder / "media");
    document::Project project = project_with_clips(100, 40);
    auto& media = document::make_mut(project.timeline.media);
    for (std::size_t i = 0; i < items; ++i) {
        const fs::path file = folder / "media" / ("clip-" + std::to_string(i) + ".mov");
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, 8 << 20) != 0) state.SkipWithError("media file");
        ::close(fd);
        document::MediaItem item;
        item.id = ++project.timeline.next_id;
        item.name = file.filename().string();
        item.path = file;
        media.push_back(document::share(std::move(item)));
    }
    for (auto _ : state) {
        auto saved =
            document::container::save_project_job({project, {}, folder / "film.vproj", false});
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * items));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int64_t> counts = bench::clip_counts(argc, argv, {1000, 20000, 200000});
    bench::register_per_count("BM_SaveProject", BM_SaveProject, counts, benchmark::kMillisecond);
    bench::register_per_count("BM_OpenProject", BM_OpenProject, counts, benchmark::kMillisecond)
        ->UseManualTime();
    bench::register_per_count("BM_ParseDocument", BM_ParseDocument, counts, benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_SaveJobMedia", BM_SaveJobMedia)
        ->Arg(1)
        ->Arg(10)
        ->Arg(100)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
