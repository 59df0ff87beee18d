// The preferences files' costs beside the physical cost of one small fsync'd write (700 bytes
// written, fsync'd, renamed, the folder fsync'd): loading the three start-up files, saving one
// changed record, and 100 quick toggles through the saver (writes made, and the time until the
// file holds the last record) beside 100 such writes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "base/atomic_write.hpp"
#include "shell/preference_saver.hpp"
#include "shell/preferences.hpp"
#include "shell/recent_files.hpp"
#include "shell/startup_settings.hpp"

namespace {

namespace fs = std::filesystem;

// A fresh folder beside the other temporary files, removed at the end.
struct Folder {
    fs::path path;
    Folder() {
        static int round = 0;
        path =
            fs::temp_directory_path() / ("lumora-preferences-bench-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(round++));
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

void fsynced_write(const fs::path& target, std::string_view bytes) {
    const fs::path temporary = target.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!::write(fd, bytes.data(), bytes.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void save_atomically(const fs::path& target, const std::string& text) {
    (void)base::write_file_atomically(target,
                                      [&](base::TempFile& file) { return file.write_all(text); });
}

shell::Preferences changed(int i) {
    shell::Preferences p;
    p.snap = i % 2 == 0;
    p.transition_seconds = 1.5;
    p.recent_colors[0] = std::array<std::uint8_t, 3>{255, 51, 102};
    return p;
}

void BM_FsyncedSmallWrite(benchmark::State& state) {
    Folder folder;
    const std::string bytes(700, 'x');
    for (auto _ : state) fsynced_write(folder.path / "small.json", bytes);
}
BENCHMARK(BM_FsyncedSmallWrite)->Unit(benchmark::kMicrosecond);

void BM_LoadStartupSettings(benchmark::State& state) {
    Folder folder;
    save_atomically(folder.path / shell::kPreferencesFileName,
                    shell::preferences_file_text(changed(0)));
    shell::RecentFiles recent;
    for (int i = 0; i < 10; ++i) recent.add(folder.path / ("project-" + std::to_string(i)), 20);
    (void)shell::write_recent_files(recent, folder.path);
    save_atomically(folder.path / shell::kWindowFileName,
                    R"({"x": 80, "y": 60, "width": 1440, "height": 900, "maximized": false})");
    for (auto _ : state) benchmark::DoNotOptimize(shell::load_startup_settings(folder.path));
}
BENCHMARK(BM_LoadStartupSettings)->Unit(benchmark::kMicrosecond);

void BM_SaveChangedPreferences(benchmark::State& state) {
    Folder folder;
    int i = 0;
    for (auto _ : state) {
        save_atomically(folder.path / shell::kPreferencesFileName,
                        shell::preferences_file_text(changed(++i)));
    }
}
BENCHMARK(BM_SaveChangedPreferences)->Unit(benchmark::kMicrosecond);

void BM_HundredFsyncedWrites(benchmark::State& state) {
    Folder folder;
    const std::string bytes(700, 'x');
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) fsynced_write(folder.path / "small.json", bytes);
    }
}
BENCHMARK(BM_HundredFsyncedWrites)->Unit(benchmark::kMillisecond);

// 100 toggles handed to the saver as fast as they come; each iteration ends when the file
// holds the last record. "writes" is the files written per 100 toggles.
void BM_HundredToggles(benchmark::State& state) {
    Folder folder;
    const fs::path target = folder.path / shell::kPreferencesFileName;
    std::atomic<std::int64_t> writes = 0;
    auto saver = std::make_shared<shell::PreferenceSaver>([&](const std::string& text) {
        save_atomically(target, text);
        ++writes;
    });
    std::vector<std::thread> threads;
    const shell::PreferenceSaver::Post post = [&](std::function<void()> job) {
        threads.emplace_back(std::move(job));
    };
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) saver->save(shell::preferences_file_text(changed(i)), post);
        saver->flush(std::chrono::seconds(10));
        state.PauseTiming();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        state.ResumeTiming();
    }
    state.counters["writes"] = benchmark::Counter(static_cast<double>(writes.load()) /
                                                  static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HundredToggles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
