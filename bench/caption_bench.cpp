// Caption files and the import groundwork of the interchange layer.
//
// "Captions/SubRipToWebVtt" reads a SubRip file of 100,000 cues and writes it as WebVTT; it
// also runs `ffmpeg -i big.srt big.vtt` on the same file once and reports its time
// ("ffmpeg_ms") and ours over it ("ratio"). "Captions/FromWords" groups 1,000,000 transcribed
// words. "Import/PlaceClips/<order>" places 200,000 clips on one track, in file order (0) and
// in reverse order (1), and finishes the import.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interchange/caption_files.hpp"
#include "interchange/captions_from_words.hpp"
#include "interchange/import_context.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Owns one new temporary directory for as long as it lives. SubRipToWebVtt declares it before its
// other locals, so the directory outlasts the captions and streams that use it.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "caption-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern holds the real
        // name only after this call and path has to be set from it afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

std::string big_subrip() {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        // Cue i starts at i * 1500 ms and lasts 1200 ms, which leaves 300 ms before the next. For
        // i = 2401, ms is 3601500 and the line reads 01:00:01,500 --> 01:00:02,700. The last
        // start, 149,998,500 ms, still fits an int.
        const int ms = i * 1500;
        char timing[64];
        std::snprintf(timing, sizeof timing, "%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\n",
                      ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
                      (ms + 1200) / 3600000, (ms + 1200) / 60000 % 60, (ms + 1200) / 1000 % 60,
                      (ms + 1200) % 1000);
        text += std::to_string(i + 1) + "\n" + timing + "<i>Line " + std::to_string(i) +
                "</i> of the caption &amp; more\nsecond line\n\n";
    }
    return text;
}

void SubRipToWebVtt(benchmark::State& state) {
    const Folder folder;
    const auto source = folder.path / "big.srt";
    const auto target = folder.path / "big.vtt";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // ffmpeg and the loop below read it.
    std::ofstream(source, std::ios::binary) << big_subrip();

    const auto ffmpeg_start = Clock::now();
    const std::string command = "ffmpeg -nostdin -v error -y -i '" + source.string() + "' '" +
                                (folder.path / "ffmpeg.vtt").string() + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    const double ffmpeg_seconds = seconds_since(ffmpeg_start);

    double ours = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto captions = interchange::read_captions_file(source);
        // The write is tried only when the read gave captions, since dereferencing needs a value.
        // Both halves count towards our time.
        if (!captions || !interchange::write_captions_file(*captions, target))
            state.SkipWithError("conversion failed");
        ours += seconds_since(start);
    }
    state.counters["ffmpeg_ms"] = ffmpeg_seconds * 1000;
    // The mean time of one conversion over ffmpeg's, so below 1 means ours is faster: 0.6 s over 3
    // iterations against 0.4 s gives 0.5.
    state.counters["ratio"] = ours / double(state.iterations()) / ffmpeg_seconds;
}
BENCHMARK(SubRipToWebVtt)->Name("Captions/SubRipToWebVtt")->Unit(benchmark::kMillisecond);

void FromWords(benchmark::State& state) {
    std::vector<document::SpeechSegment> segments(1000);
    double at = 0;
    const char* texts[] = {"so", "we", "filmed", "it", "again.", "Why?", "wonderful", "\u00e9t\u00e9"};
    for (std::size_t w = 0; w < 1000000; ++w) {
        // Starts lie 0.31 to 0.61 s apart and a word lasts 0.28 s, so words never overlap and the
        // silence between them runs from 0.03 to 0.33 s. The gaps repeat every 7 words and the
        // texts every 8, so a pairing returns only after 56 words.
        at += 0.31 + double(w % 7) * 0.05;
        segments[w / 1000].words.push_back({texts[w % 8], at, at + 0.28, 1});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(interchange::captions_from_words(segments, 30000, 1001));
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(FromWords)->Name("Captions/FromWords")->Unit(benchmark::kMillisecond);

void PlaceClips(benchmark::State& state) {
    constexpr std::int64_t count = 200000;
    const bool reverse = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        document::Project project;
        state.ResumeTiming();
        // The empty project is made with the clock stopped; creating the context, placing the
        // clips and finishing are all timed.
        interchange::ImportContext context(document::Sequence::create(1, "Imported", {}), project);
        for (std::int64_t n = 0; n < count; ++n) {
            // In reverse, n = 0 gives 199,999 and the last n gives 0, so both orders place clips
            // at the same times and differ only in sequence.
            const std::int64_t i = reverse ? count - 1 - n : n;
            auto placed = context.place_clip(
                document::TrackKind::Video, 0,
                document::Clip::create(context.fresh_id(), document::MediaSource{1},
                                       base::Time{i, 1}, base::Time{1, 1}));
            if (!placed) state.SkipWithError("a clip found no room");
        }
        benchmark::DoNotOptimize(std::move(context).finish());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PlaceClips)->Name("Import/PlaceClips")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
