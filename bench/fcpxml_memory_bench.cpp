// Reading an FCPXML document of 2,000,000 nodes (32 MB, elements of 16 bytes: denser ones take
// more memory than the reader grants a file of their size) beside `xmllint --noout` on the same
// file, each in a process of its own started by this one, in seven pairs: "peak_ratio" is our
// peak resident size over xmllint's (goal: at most 1.5), "time_ratio" the median of the pairs'
// wall time ratios, ours over its (goal: at most 1.0), between "time_ratio_min" and
// "time_ratio_max"; "load_1min" is the machine's load average as the run ends.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "interchange/timeline_files.hpp"
#include "scratch_folder.hpp"

namespace {

struct Run {
    double peak_megabytes = 0;
    double seconds = 0;
    bool ok = false;
};

// Runs the program with its arguments to the end.
Run run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run out;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peak_megabytes = double(usage.ru_maxrss) / 1024.0;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

std::string write_document(const bench::ScratchFolder& folder) {
    std::string text = "<fcpxml version=\"1.10\"><library><event><project><sequence><spine>";
    for (int i = 0; i < 1999990; ++i) text += "<abcdefghijklm/>";
    text += "</spine></sequence></project></event></library></fcpxml>";
    const std::string path = folder / "nodes.fcpxml";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void FcpxmlReadBesideXmllint(benchmark::State& state) {
    const bench::ScratchFolder folder;
    const std::string path = write_document(folder);
    constexpr int pairs = 7;
    Run ours, peer;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            ours = run({"/proc/self/exe", "--read", path});
            peer = run({"xmllint", "--noout", "--nonet", path});
            if (!ours.ok || !peer.ok) return state.SkipWithError("a reader failed");
            ratios.push_back(ours.seconds / peer.seconds);
        }
    }
    std::ranges::sort(ratios);
    double load[1] = {0};
    ::getloadavg(load, 1);
    state.counters["peak_MB"] = ours.peak_megabytes;
    state.counters["xmllint_peak_MB"] = peer.peak_megabytes;
    state.counters["peak_ratio"] = ours.peak_megabytes / peer.peak_megabytes;
    state.counters["time_ratio"] = ratios[ratios.size() / 2];
    state.counters["time_ratio_min"] = ratios.front();
    state.counters["time_ratio_max"] = ratios.back();
    state.counters["load_1min"] = load[0];
}

}  // namespace

BENCHMARK(FcpxmlReadBesideXmllint)
    ->Name("Fcpxml/Read2MNodes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    // The reading process: the file read as an import reads it.
    if (argc == 3 && std::string(argv[1]) == "--read") {
        document::Project project;
        return interchange::read_timeline_file(project, argv[2]).has_value() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
