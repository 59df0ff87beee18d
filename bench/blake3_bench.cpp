// Our BLAKE3 beside b3sum, paired in one run on the same files of random bytes (64 MiB and
// 1 GiB): on one thread (`update`, against `b3sum --num-threads 1`) and on all threads
// (`update_parallel`, against b3sum's default of one thread per core). On one thread our side
// reads the file as the program reads a file whole, through base::read_file_pieces, which maps
// it as b3sum does and hands the hasher the map's pieces, guarded against the file's shrinking,
// while a thread of its own faults the map in ahead of the hasher.
// The program reads no file for update_parallel, whose pieces would be too small to share out: on
// all threads our side maps the whole file as b3sum does, to set the pool's split of bytes in
// memory beside b3sum's threads. Each iteration times both, which goes first alternating;
// "x_b3sum" is our total time over b3sum's, with the range of the pairs' ratios. Each side's processor time is split into user and system time per iteration: the
// hashing, and the reader's copying or the faulting-in of a mapping.
// BLAKE3/Path/... measures every compression path of the processor on a buffer in memory (1 MiB
// stays in the cache, 64 MiB streams from memory).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "alternating_pairs.hpp"
#include "base/blake3.hpp"
#include "base/file_pieces.hpp"
#include "base/regular_file.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr std::size_t mib = std::size_t(1) << 20;

bench::ScratchFolder& folder() {
    static bench::ScratchFolder f;
    return f;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Hashes the file on one thread as the program reads a file whole, piece by piece.
bool hash_read_file(const std::string& path) {
    auto file = base::RegularFile::open(path);
    if (!file) return false;
    base::Blake3 hasher;
    const auto read = base::read_file_pieces(
        file->fd(), [&](std::span<const std::byte> piece) { hasher.update(piece); });
    if (!read) return false;
    benchmark::DoNotOptimize(hasher.finalize());
    return true;
}

// Maps the file and hashes it on the pool.
bool hash_mapped_file_in_parallel(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat status {};
    ::fstat(fd, &status);
    const auto size = std::size_t(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return false;
    base::Blake3 hasher;
    hasher.update_parallel(std::span(static_cast<const std::byte*>(mapped), size));
    benchmark::DoNotOptimize(hasher.finalize());
    ::munmap(mapped, size);
    return true;
}

// False when the file cannot be read.
bool hash_file(const std::string& path, bool parallel) {
    return parallel ? hash_mapped_file_in_parallel(path) : hash_read_file(path);
}

bool b3sum(const std::string& path, bool parallel) {
    const std::string command =
        std::string("b3sum --no-names") + (parallel ? "" : " --num-threads 1") + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char hash[128];
    while (fread(hash, 1, sizeof hash, pipe) > 0) {
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file of `size` pseudo-random bytes in the scratch folder, made once per run and read once by
// each side before any timing, so that no side's first pass pays for the freshly written pages.
const std::string& file_of(std::size_t size) {
    static std::map<std::size_t, std::string> made;
    if (auto it = made.find(size); it != made.end()) return it->second;
    const std::string path = folder() / ("input-" + std::to_string(size));
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 generator(size);
    std::vector<uint64_t> words(mib / sizeof(uint64_t));
    for (std::size_t written = 0; written < size; written += mib) {
        for (auto& w : words) w = generator();
        out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(mib));
    }
    out.close();
    hash_file(path, false);
    b3sum(path, false);
    return made.emplace(size, path).first->second;
}

// User and system seconds of this process or of its waited-for children.
struct ProcessorTime {
    double user = 0, system = 0;
};

ProcessorTime processor_time(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + 1e-6 * double(t.tv_usec);
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Adds the processor time since `before` to `sum`.
void add_since(ProcessorTime& sum, const ProcessorTime& before, int who) {
    const ProcessorTime now = processor_time(who);
    sum.user += now.user - before.user;
    sum.system += now.system - before.system;
}

// Seconds `run` takes, its processor time (of `who`) added to `sum`; negative when it failed.
template <typename Run>
double timed(ProcessorTime& sum, int who, const Run& run) {
    const ProcessorTime before = processor_time(who);
    const auto start = std::chrono::steady_clock::now();
    if (!run()) return -1;
    const double took = seconds_since(start);
    add_since(sum, before, who);
    return took;
}

void BM_BesideB3sum(benchmark::State& state) {
    const auto size = std::size_t(state.range(0)) * mib;
    const bool parallel = state.range(1) != 0;
    const std::string& path = file_of(size);
    bench::AlternatingPairs pairs("b3sum");
    ProcessorTime our_time, their_time;
    for (auto _ : state) {
        const bench::PairSeconds pair = pairs.run(
            [&] { return timed(our_time, RUSAGE_SELF, [&] { return hash_file(path, parallel); }); },
            [&] { return timed(their_time, RUSAGE_CHILDREN, [&] { return b3sum(path, parallel); }); });
        if (pair.ours < 0) return state.SkipWithError("the file cannot be read");
        if (pair.peer <= 0) return state.SkipWithError("b3sum failed");
        state.SetIterationTime(pair.ours);
    }
    const auto n = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations() * size));
    state.counters["b3sum_GB_per_s"] = double(state.iterations() * size) / pairs.peer_total() / 1e9;
    pairs.set_counters(state);
    state.counters["our_user_s"] = our_time.user / n;
    state.counters["our_system_s"] = our_time.system / n;
    state.counters["b3sum_user_s"] = their_time.user / n;
    state.counters["b3sum_system_s"] = their_time.system / n;
}
BENCHMARK(BM_BesideB3sum)
    ->ArgNames({"MiB", "all_threads"})
    ->ArgsProduct({{64, 1024}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_Path(benchmark::State& state) {
    const auto path = base::Blake3Path(state.range(0));
    const std::vector<std::byte> input(std::size_t(state.range(1)), std::byte(0x5a));
    const base::Blake3Path chosen = base::blake3_path();
    if (!base::set_blake3_path(path)) return state.SkipWithError("not on this processor");
    for (auto _ : state) benchmark::DoNotOptimize(base::blake3(input));
    base::set_blake3_path(chosen);
    state.SetBytesProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_Path)
    ->Name("BLAKE3/Path")
    ->ArgNames({"path", "bytes"})
    ->ArgsProduct({{0, 1, 2, 3}, {1 << 10, 64 << 10, 1 << 20, 64 << 20}});

}  // namespace

BENCHMARK_MAIN();
