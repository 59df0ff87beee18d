// Parsing and writing of project-document-shaped JSON of 10 MiB and 200 MiB, the parse beside
// Python's json module reading the same text in the same repetition ("vs_python_json", time
// ours / theirs) and beside nlohmann-json parsing it. Each run reports its throughput and the peak
// resident memory of the process during the run (reset before it starts; it includes the cached
// document texts). Also: taking a key out of objects of growing size and putting it back.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_value.hpp"
#include "base/json_write.hpp"
#include "python_json.hpp"

namespace {

constexpr std::size_t mib = std::size_t(1) << 20;

// One clip as the document writes it, with a few keyframes.
std::string clip_text(uint64_t id) {
    const std::string start = std::to_string(id * 2);
    return R"({"id":)" + std::to_string(id) + R"(,"name":"Clip )" + std::to_string(id) +
           R"(","source":{"kind":"media","media":3},"start":")" + start +
           R"(","duration":"1001/500","source_in":"1001/30000","speed":{"ratio":1.0,"reverse":false,"keep_pitch":true},)"
           R"("conform":"time","enabled":true,"transform":{"position":{"value":[12.5,-40.25]},"scale":{"value":100.0},)"
           R"("rotation":{"value":0.0,"keys":[{"time":"0","value":0.0,"interpolation":"bezier","ease_in":{"influence":0.3333333333333333,"speed":1.0},)"
           R"("ease_out":{"influence":0.3333333333333333,"speed":1.0}},{"time":"3/2","value":90.0,"interpolation":"linear",)"
           R"("ease_in":{"influence":0.3333333333333333,"speed":1.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}}]},)"
           R"("anchor":{"value":[0.0,0.0]},"opacity":{"value":87.5},"flip_h":false,"flip_v":false,"crop":[0.0,0.0,0.0,0.0]},)"
           R"("blend":"normal","audio":{"volume_db":{"value":-6.0},"pan":{"value":0.0},"mute":false,"fade_in":"0","fade_out":"1/2"},)"
           R"("effects":[{"id":)" +
           std::to_string(id + 1) +
           R"(,"kind":"blur.gaussian","enabled":true,"params":{"amount":{"value":0.5},"radius":{"value":4.0}}}]})";
}

// A document with one sequence whose track holds clips until the text reaches `size` bytes.
const std::string& document(std::size_t size) {
    static std::map<std::size_t, std::string> made;
    std::string& text = made[size];
    if (!text.empty()) return text;
    text =
        R"({"timeline":{"media":[],"sequences":[{"id":1,"name":"Main","video":{"width":1920,"height":1080,"rate":"30000/1001"},)"
        R"("video_tracks":[{"id":2,"kind":"video","clips":[)";
    for (uint64_t id = 10; text.size() < size; id += 2) {
        if (id > 10) text += ',';
        text += clip_text(id);
    }
    text += R"(]}],"audio_tracks":[]}],"next_id":1},"active":1,"bins":[]})";
    return text;
}

// Gives freed heap back to the system first, so an earlier run's memory does not count.
void reset_peak_memory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_memory_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

template <class Run>
void measure(benchmark::State& state, std::size_t bytes, Run run) {
    reset_peak_memory();
    for (auto _ : state) run();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["peak_mib"] = peak_memory_mib();
}

// Beside Python's json.loads of the same text in each repetition; the parse alone is timed.
void parse(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)) * mib);
    const bench::PythonJson python(text);
    double ours = 0, theirs = 0;
    reset_peak_memory();
    for (auto _ : state) {
        theirs += python.seconds("loads");
        const auto start = std::chrono::steady_clock::now();
        auto value = base::parse_json_value(text);
        const double taken =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += taken;
        state.SetIterationTime(taken);
        if (!value) state.SkipWithError(value.error().text().c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["peak_mib"] = peak_memory_mib();
    if (theirs == 0) return state.SkipWithError("Python's json module could not read the text");
    state.counters["vs_python_json"] = ours / theirs;
}

void write(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)) * mib);
    const base::JsonValue value = *base::parse_json_value(text);
    measure(state, text.size(), [&] {
        std::string out = base::write_json(value, base::JsonStyle::Compact);
        benchmark::DoNotOptimize(out);
    });
}

void parse_nlohmann(benchmark::State& state) {
    const std::string& text = document(static_cast<std::size_t>(state.range(0)) * mib);
    measure(state, text.size(), [&] {
        auto value = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(value);
    });
}

// Each iteration removes one key (the last entry moves into its place) and inserts it again.
void object_remove_insert(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> keys;
    base::JsonObject object;
    for (std::size_t i = 0; i < size; ++i) {
        keys.push_back("key" + std::to_string(i));
        object.insert(keys.back(), base::JsonValue::unsigned_integer(i));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        std::optional<base::JsonValue> value = object.remove(keys[next]);
        object.insert(keys[next], std::move(*value));
        next = (next + 7919) % size;
    }
}

BENCHMARK(parse)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(write)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parse_nlohmann)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(object_remove_insert)->Arg(17)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
