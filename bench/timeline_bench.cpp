// Timeline files beside Python's json module doing the same text's share of the work, timed in
// the same repetition (the OpenTimelineIO core is not packaged for Debian, so it cannot run here).
//
// "Otio/Read/<clips>" reads a synthetic OpenTimelineIO file into a new sequence: 10,000 clips
// on 4 video tracks, or 100,000 on 10; each clip a Clip.2 named clip_<track>_<i> with a
// 16-character metadata note, one Marker.1 and an ExternalReference, its ranges at 30 fps. It
// reports the ratio of our time to `json.loads` of the same text ("vs_python_json") and the
// process's peak resident size. The larger file, beyond the 64 MiB an import takes, is read
// under a raised size limit. "Otio/Write" writes the 10,000-clip sequence beside `json.dumps`
// of the same file's objects with indent 4. Reading FCPXML is measured beside xmllint in
// fcpxml_memory_bench.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "document/project.hpp"
#include "interchange/otio.hpp"
#include "python_json.hpp"

namespace {

double peak_megabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

void OtioRead(benchmark::State& state, int tracks) {
    const int clips = int(state.range(0));
    const std::string text = synthetic_otio(tracks, clips / tracks);
    const bench::PythonJson python(text);
    // The larger file is beyond what an import takes (64 MiB); the parse is measured anyway.
    base::MediaLimits limits;
    limits.max_text_bytes = std::uint64_t{1} << 30;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        theirs += python.seconds("loads");
        document::Project project;
        const auto start = std::chrono::steady_clock::now();
        auto read = interchange::read_otio(project, text, limits, 1920, 1080);
        const double taken = seconds_since(start);
        ours += taken;
        state.SetIterationTime(taken);
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(project);
    }
    if (theirs == 0) return state.SkipWithError("Python's json module could not read the text");
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["vs_python_json"] = ours / theirs;
    state.counters["peak_MB"] = peak_megabytes();
}

void OtioRead10k(benchmark::State& state) {
    OtioRead(state, 4);
}
void OtioRead100k(benchmark::State& state) {
    OtioRead(state, 10);
}

void OtioWrite(benchmark::State& state) {
    document::Project project;
    const std::string text = synthetic_otio(4, 2500);
    const auto read = interchange::read_otio(project, text, {}, 1920, 1080);
    if (!read) return state.SkipWithError(read.error().text().c_str());
    const bench::PythonJson python(text);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        theirs += python.seconds("dumps");
        const auto start = std::chrono::steady_clock::now();
        auto written = interchange::write_otio(project.timeline.media, project.timeline.sequences,
                                               read->sequence);
        const double taken = seconds_since(start);
        ours += taken;
        state.SetIterationTime(taken);
        benchmark::DoNotOptimize(written);
    }
    if (theirs == 0) return state.SkipWithError("Python's json module could not write the text");
    state.counters["vs_python_json"] = ours / theirs;
}

}  // namespace

BENCHMARK(OtioRead10k)
    ->Name("Otio/Read")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(OtioRead100k)
    ->Name("Otio/Read")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(OtioWrite)
    ->Name("Otio/Write")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3);

BENCHMARK_MAIN();
