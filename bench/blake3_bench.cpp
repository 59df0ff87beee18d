// Throughput of our BLAKE3 beside the b3sum program, on the same 1 GiB file.
//
// LUMORA_BENCH_BLAKE3_FILE names the file to hash; by default it is made on the first run as
// lumora-blake3-bench.bin in the temporary folder, and kept for later runs.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/blake3.hpp"

namespace {

constexpr std::size_t mib = std::size_t(1) << 20;
constexpr std::uintmax_t made_file_size = std::uintmax_t(1) << 30;

// Writes pseudo-random bytes under a temporary name first, so that an interrupted run leaves no
// short file behind to be taken for a finished one.
bool make_file(const std::filesystem::path& path) {
    const auto partial = std::filesystem::path(path.native() + ".partial");
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    std::mt19937_64 generator(1);
    std::vector<uint64_t> words(mib / sizeof(uint64_t));
    for (std::uintmax_t written = 0; written < made_file_size && out; written += mib) {
        for (auto& w : words) w = generator();
        out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(mib));
    }
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(partial, path, error);
    return out && !error;
}

// The file to hash, or an empty path when it cannot be made.
const std::filesystem::path& bench_file() {
    static const std::filesystem::path path = []() -> std::filesystem::path {
        if (const char* named = std::getenv("LUMORA_BENCH_BLAKE3_FILE"); named && *named) {
            std::error_code error;
            if (std::filesystem::is_regular_file(named, error)) return named;
            return make_file(named) ? std::filesystem::path(named) : std::filesystem::path();
        }
        const auto made = std::filesystem::temp_directory_path() / "lumora-blake3-bench.bin";
        std::error_code error;
        if (std::filesystem::file_size(made, error) == made_file_size) return made;
        return make_file(made) ? made : std::filesystem::path();
    }();
    return path;
}

int64_t bench_file_size() { return int64_t(std::filesystem::file_size(bench_file())); }

void BM_Blake3File(benchmark::State& state) {
    if (bench_file().empty()) return state.SkipWithError("the benchmark file cannot be made");
    std::vector<char> buffer(mib);
    for (auto _ : state) {
        std::ifstream in(bench_file(), std::ios::binary);
        base::Blake3 hasher;
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
            hasher.update(std::as_bytes(std::span(buffer.data(), std::size_t(in.gcount()))));
        }
        benchmark::DoNotOptimize(hasher.finalize());
    }
    state.SetBytesProcessed(state.iterations() * bench_file_size());
}
BENCHMARK(BM_Blake3File)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hash alone, on a buffer in memory.
void BM_Blake3Memory(benchmark::State& state) {
    const std::vector<std::byte> input(std::size_t(state.range(0)), std::byte(0x5a));
    for (auto _ : state) benchmark::DoNotOptimize(base::blake3(input));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Blake3Memory)->Arg(1 << 10)->Arg(64 << 10)->Arg(64 << 20)->UseRealTime();

// b3sum on the same file; 0 threads is its default of one per logical core.
void BM_B3sum(benchmark::State& state) {
    if (bench_file().empty()) return state.SkipWithError("the benchmark file cannot be made");
    std::string command = "b3sum --no-names";
    if (state.range(0) > 0) command += " --num-threads " + std::to_string(state.range(0));
    command += " '" + bench_file().native() + "'";
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return state.SkipWithError("b3sum cannot be started");
        char hash[128];
        while (fread(hash, 1, sizeof hash, pipe) > 0) {
        }
        const int status = ::pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return state.SkipWithError("b3sum failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * bench_file_size());
}
BENCHMARK(BM_B3sum)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
