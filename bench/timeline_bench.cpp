// Timeline files beside the OpenTimelineIO C++ core's figures measured on the project's machine.
//
// "Otio/Read/<clips>" reads a synthetic OpenTimelineIO file into a new sequence: 10,000 clips
// on 4 video tracks, or 100,000 on 10; each clip a Clip.2 named clip_<track>_<i> with a
// 16-character metadata note, one Marker.1 and an ExternalReference, its ranges at 30 fps. It
// reports the ratio of our time to the core's (0.34 s and 3.28 s; the core peaks at 1.2 GB on
// the larger file) and the process's peak resident size. The file is written more compactly
// than Python's json with indent 4 (10 MB for 10,000 clips against about 30 MB), and the
// larger one, beyond the 64 MiB an import takes, is read under a raised size limit. "Otio/Write"
// writes the 10,000-clip sequence (the core takes 0.43 s). Reading FCPXML is measured beside
// xmllint in fcpxml_memory_bench.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "document/project.hpp"
#include "interchange/otio.hpp"

namespace {

double peak_megabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::string rational(double value) {
    return "{\"OTIO_SCHEMA\": \"RationalTime.1\", \"rate\": 30.0, \"value\": " +
           std::to_string(value) + "}";
}

std::string range(double start, double duration) {
    return "{\"OTIO_SCHEMA\": \"TimeRange.1\", \"duration\": " + rational(duration) +
           ", \"start_time\": " + rational(start) + "}";
}

std::string synthetic_otio(int tracks, int clips_per_track) {
    std::string text =
        "{\"OTIO_SCHEMA\": \"Timeline.1\", \"name\": \"bench\", \"tracks\": "
        "{\"OTIO_SCHEMA\": \"Stack.1\", \"children\": [";
    for (int t = 0; t < tracks; ++t) {
        text += std::string(t ? ",\n" : "") +
                "{\"OTIO_SCHEMA\": \"Track.1\", \"kind\": \"Video\", \"children\": [";
        for (int i = 0; i < clips_per_track; ++i) {
            const std::string name = "clip_" + std::to_string(t) + "_" + std::to_string(i);
            text += std::string(i ? ",\n" : "\n") +
                    "    {\"OTIO_SCHEMA\": \"Clip.2\", \"name\": \"" + name +
                    "\",\n     \"metadata\": {\"note\": \"sixteen chars ok\"},\n     \"markers\": "
                    "[{\"OTIO_SCHEMA\": \"Marker.1\", \"name\": \"m\", \"marked_range\": " +
                    range(2, 0) +
                    "}],\n     \"media_references\": {\"DEFAULT_MEDIA\": "
                    "{\"OTIO_SCHEMA\": \"ExternalReference.1\", \"target_url\": \"file:///media/" +
                    name + ".mov\", \"available_range\": " + range(0, 1000) +
                    "}},\n     \"active_media_reference_key\": \"DEFAULT_MEDIA\",\n     "
                    "\"source_range\": " +
                    range(i % 100, 24) + "}";
        }
        text += "]}";
    }
    return text + "]}}";
}

void OtioRead(benchmark::State& state, int tracks, double core_seconds) {
    const int clips = int(state.range(0));
    const std::string text = synthetic_otio(tracks, clips / tracks);
    // The larger file is beyond what an import takes (64 MiB); the parse is measured anyway.
    base::MediaLimits limits;
    limits.max_text_bytes = std::uint64_t{1} << 30;
    double total = 0;
    for (auto _ : state) {
        document::Project project;
        const auto start = std::chrono::steady_clock::now();
        auto read = interchange::read_otio(project, text, limits, 1920, 1080);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(project);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["ratio_to_core"] = total / double(state.iterations()) / core_seconds;
    state.counters["peak_MB"] = peak_megabytes();
}

void OtioRead10k(benchmark::State& state) {
    OtioRead(state, 4, 0.34);
}
void OtioRead100k(benchmark::State& state) {
    OtioRead(state, 10, 3.28);
}

void OtioWrite(benchmark::State& state) {
    document::Project project;
    const auto read = interchange::read_otio(project, synthetic_otio(4, 2500), {}, 1920, 1080);
    if (!read) return state.SkipWithError(read.error().text().c_str());
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto written = interchange::write_otio(project.timeline.media, project.timeline.sequences,
                                               read->sequence);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(written);
    }
    state.counters["ratio_to_core"] = total / double(state.iterations()) / 0.43;
}

}  // namespace

BENCHMARK(OtioRead10k)->Name("Otio/Read")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OtioRead100k)
    ->Name("Otio/Read")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OtioWrite)->Name("Otio/Write")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
