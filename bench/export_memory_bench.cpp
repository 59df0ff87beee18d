// The memory of two 1080p30 H.264 exports, each beside the ffmpeg program making the same cut at
// the same size, codec and settings:
//   - the first cut: 10 s, a film for 5 s, a picture after it, a 1 s cross dissolve between
//     them, a title over both and a caption burned in (ffmpeg's cut without the title and
//     caption);
//   - the 60 s cut of three films with two 1 s cross dissolves (dissolve_cut.hpp).
// For each: the process's peak resident memory during the export, above what it held before,
// against ffmpeg's peak resident memory; the most picture bytes the frame renders of the process
// held at once (sampled every millisecond), against the bytes of the frames the export keeps in
// flight; the resident memory a second after the export ended, above what it held before; and
// the processor seconds and page faults of the process during the export (the peer runs before
// it), which the load of other programs changes little. The process's heaps are set up as the
// program's are (base::use_program_heaps).
//   export_memory_bench [first|dissolves]   (both without an argument)
// The media are made by ffmpeg in a scratch folder.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/free_memory.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "export_timing.hpp"
#include "dissolve_cut.hpp"
#include "first_cut.hpp"
#include "media/cache/picture_budget.hpp"
#include "scratch_folder.hpp"

namespace {

using base::Time;

// The peak resident bytes of a shell command's process (exec'd in place of the shell), or 0.
std::uint64_t peak_bytes_of(const std::string& command) {
    const pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

// A line "Name:   N kB" of /proc/self/status in bytes.
std::uint64_t status_bytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kb = 0;
        if (key == name + ":" && status >> kb) return kb * 1024;
        status.ignore(4096, '\n');
    }
    return 0;
}

double mb(std::uint64_t bytes) {
    return double(bytes) / 1e6;
}

// What one export did to the process's memory.
struct ExportMemory {
    double seconds = 0;
    std::uint64_t before = 0;    // resident bytes before
    std::uint64_t peak = 0;      // the peak resident bytes during it
    std::uint64_t most_held = 0; // picture bytes the renders held at once
    std::uint64_t after = 0;     // resident bytes a second after it ended
    double processor_seconds = 0;  // user and system time of the process during it
    long page_faults = 0;          // minor and major ones during it
};

// The process's user and system seconds and its page faults so far.
std::pair<double, long> processor_use() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
}

// Runs `export_cut` under the memory counters; nothing when it failed, with why printed.
std::optional<ExportMemory> measure_export(
    const std::function<std::expected<std::filesystem::path, canvas::exporting::ExportFailure>()>&
        export_cut) {
    ExportMemory m;
    // The peak is counted from here: writing 5 to clear_refs resets it to the resident set.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    m.before = status_bytes("VmRSS");
    const auto& budget = media::PictureBudget::process();
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done.load()) {
            m.most_held = std::max(m.most_held, budget->held());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string failure;
    bool ok = false;
    const auto [cpu_before, faults_before] = processor_use();
    m.seconds = bench::seconds_of(
        [&] {
            auto written = export_cut();
            if (!written) failure = written.error().text;
            return written.has_value();
        },
        ok);
    const auto [cpu_after, faults_after] = processor_use();
    m.processor_seconds = cpu_after - cpu_before;
    m.page_faults = faults_after - faults_before;
    done = true;
    sampler.join();
    if (!ok) {
        std::printf("the export did not run: %s\n", failure.c_str());
        return std::nullopt;
    }
    m.peak = status_bytes("VmHWM");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    m.after = status_bytes("VmRSS");
    return m;
}

void print_memory(const char* name, const ExportMemory& m, std::uint64_t peer) {
    const std::uint64_t grown = m.peak > m.before ? m.peak - m.before : 0;
    const std::uint64_t left = m.after > m.before ? m.after - m.before : 0;
    const std::uint64_t window = canvas::exporting::frames_in_flight_limit(
        canvas::exporting::plan_draw_workers(canvas::exporting::DrawPath::Automatic, false,
                                             canvas::exporting::online_processor_count())
            .workers,
        1920, 1080);
    const std::uint64_t window_bytes = window * 1920 * 1080 * 4;
    double load = 0;
    ::getloadavg(&load, 1);
    std::printf("export of %-32s %7.3f s   (load %.1f)\n", name, m.seconds, load);
    std::printf("peak resident memory                     %8.1f MB (%.1f MB before)\n", mb(m.peak),
                mb(m.before));
    std::printf("ffmpeg's peak resident memory            %8.1f MB   ours grew %.2f of it\n",
                mb(peer), double(grown) / double(peer));
    std::printf("most picture bytes held by the renders   %8.1f MB\n", mb(m.most_held));
    std::printf("frames in flight, at most %2llu 8-bit       %8.1f MB   grown %.2f of them\n",
                static_cast<unsigned long long>(window), mb(window_bytes),
                double(grown) / double(window_bytes));
    std::printf("resident a second after the end          %8.1f MB   %.1f MB above before\n",
                mb(m.after), mb(left));
    std::printf("processor time, page faults              %8.1f s    %ld faults\n",
                m.processor_seconds, m.page_faults);
}

bool first_cut() {
    const bench::ScratchFolder folder;
    const std::string film = folder / "film.mp4";
    const std::string picture = folder / "picture.png";
    if (!bench::make_first_cut_media(film, picture)) {
        std::puts("ffmpeg could not make the media");
        return false;
    }
    const bench::FirstCut shape{.film_seconds = 5, .titled = true};
    const std::uint64_t peer =
        peak_bytes_of(bench::ffmpeg_first_cut(film, picture, folder / "ffmpeg.mp4", shape, true));
    if (peer == 0) {
        std::puts("ffmpeg could not make the cut");
        return false;
    }
    auto cut =
        std::make_shared<const document::Project>(bench::first_cut_project(film, picture, shape));
    auto cache = bench::first_cut_cache(film, picture);
    bench::QuietProgress sink;
    const std::optional<ExportMemory> m = measure_export([&] {
        return canvas::exporting::export_sequence(cut, cache, std::nullopt, folder / "lumora.mp4",
                                                  {"same_as_sequence", {}, {}, {}}, true, sink,
                                                  canvas::exporting::ExportOptions{});
    });
    if (!m) return false;
    print_memory("the first cut, 10 s 1080p30", *m, peer);
    return true;
}

bool dissolve_cut() {
    const bench::DissolveCut cut = bench::DissolveCut::make();
    if (!cut.made) {
        std::puts("ffmpeg could not make the films");
        return false;
    }
    const std::uint64_t peer = peak_bytes_of(cut.ffmpeg_command(cut.folder / "ffmpeg.mp4"));
    if (peer == 0) {
        std::puts("ffmpeg could not make the cut");
        return false;
    }
    bench::QuietProgress sink;
    const std::optional<ExportMemory> m = measure_export([&] {
        return canvas::exporting::export_sequence(
            cut.project, cut.cache, std::nullopt, cut.folder / "lumora.mp4",
            {"same_as_sequence", {}, {}, {}}, false, sink, canvas::exporting::ExportOptions{});
    });
    if (!m) return false;
    print_memory("the 60 s cut, two dissolves", *m, peer);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    base::use_program_heaps();
    const std::string only = argc > 1 ? argv[1] : "";
    bool ok = true;
    if (only.empty() || only == "first") ok = first_cut() && ok;
    if (only.empty() || only == "dissolves") ok = dissolve_cut() && ok;
    return ok ? 0 : 1;
}
