// The memory of a 10 s 1080p30 H.264 export (a film for 5 s, a picture after it, a 1 s cross
// dissolve between them, a title over both and a caption burned in), beside the ffmpeg program
// making the same cut (without the title and caption) at the same size, codec and settings:
//   - the process's peak resident memory during the export, above what it held before, against
//     ffmpeg's peak resident memory;
//   - the most picture bytes the frame renders of the process held at once (sampled every
//     millisecond), against the bytes of the frames the export keeps in flight.
//   export_memory_bench
// The media are made by ffmpeg in a scratch folder.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "audio/decode/file_sound_decoder.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "document/title_spec.hpp"
#include "export_timing.hpp"
#include "media/cache/picture_budget.hpp"
#include "scratch_folder.hpp"

namespace {

using base::Time;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

document::Project first_cut(const std::string& film, const std::string& picture) {
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Cut", {1920, 1080, {30, 1}});
    document::MediaItem item;
    item.id = 3;
    item.name = "film.mp4";
    item.path = film;
    item.kind = document::MediaKind::Video;
    item.duration = Time{10, 1};
    item.rate = document::FrameRate{30, 1};
    item.width = 1920;
    item.height = 1080;
    item.audio_channels = 2;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
    document::MediaItem still;
    still.id = 4;
    still.name = "picture.png";
    still.path = picture;
    still.kind = document::MediaKind::Image;
    still.width = 1920;
    still.height = 1080;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(still)));

    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    (void)v1.insert_clip(
        document::Clip::create(10, document::MediaSource{3}, Time{0, 1}, Time{5, 1}));
    (void)v1.insert_clip(
        document::Clip::create(11, document::MediaSource{4}, Time{5, 1}, Time{5, 1}));
    document::Transition dissolve;
    dissolve.id = 12;
    dissolve.at = Time{5, 1};
    dissolve.duration = Time{1, 1};
    document::make_mut(v1.transitions).push_back(document::share(std::move(dissolve)));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));

    document::TitleSpec title = document::TitleSpec::default_with_text("End to end");
    title.font = "DejaVu Sans";
    document::Track v2 = document::Track::create(5, document::TrackKind::Video, "V2");
    (void)v2.insert_clip(document::Clip::create(
        13, document::TitleSource{document::write_title_spec(title)}, Time{0, 1}, Time{10, 1}));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v2)));
    sequence.captions = document::captions_to_shared_list(
        {{Time{1, 1}, Time{8, 1}, "A caption burned in", std::nullopt}});

    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    project.timeline.next_id = 14;
    return project;
}

// ffmpeg's cut: the film to 5.5 s and the picture for 5.5 s, mixed over the second around 5 s.
std::string ffmpeg_cut(const std::string& film, const std::string& picture,
                       const std::string& out) {
    return "exec ffmpeg -nostdin -v error -y -i '" + film + "' -loop 1 -framerate 30 -t 5.5 -i '" +
           picture +
           "' -filter_complex '[0:v]trim=0:5.5,setpts=PTS-STARTPTS,settb=AVTB,format=yuv420p[a];"
           "[1:v]settb=AVTB,format=yuv420p[b];"
           "[a][b]xfade=transition=fade:duration=1:offset=4.5[v];"
           "[0:a]atrim=0:5,asetpts=PTS-STARTPTS,apad=whole_dur=10[s]' -map '[v]' -map '[s]' "
           "-c:v libx264 -crf 21 -g 60 -pix_fmt yuv420p -c:a aac -b:a 256k -t 10 "
           "-movflags +faststart '" +
           out + "'";
}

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
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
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

double mb(std::uint64_t bytes) { return double(bytes) / 1e6; }

}  // namespace

int main() {
    const bench::ScratchFolder folder;
    const std::string film = folder / "film.mp4";
    const std::string picture = folder / "picture.png";
    if (!run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 "
             "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset "
             "veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest '" + film + "'") ||
        !run("ffmpeg -nostdin -v error -y -f lavfi -i smptehdbars=size=1920x1080 -frames:v 1 '" +
             picture + "'")) {
        std::puts("ffmpeg could not make the media");
        return 1;
    }
    const std::uint64_t peer = peak_bytes_of(ffmpeg_cut(film, picture, folder / "ffmpeg.mp4"));
    if (peer == 0) {
        std::puts("ffmpeg could not make the cut");
        return 1;
    }

    auto cut = std::make_shared<const document::Project>(first_cut(film, picture));
    auto cache = media::MediaCache::create(
        media::CacheBudgets{},
        media::CacheServices{media::MemoryCeiling::process(),
                             std::make_shared<audio::FileSoundDecoder>()});
    media::SourceMap sources;
    sources.emplace(3, film);
    sources.emplace(4, picture);
    cache->set_sources(std::move(sources));

    // The peak is counted from here: writing 5 to clear_refs resets it to the resident set.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const std::uint64_t before = status_bytes("VmRSS");
    const auto& budget = media::PictureBudget::process();
    std::atomic<bool> done{false};
    std::uint64_t most_held = 0;
    std::thread sampler([&] {
        while (!done.load()) {
            most_held = std::max(most_held, budget->held());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bench::QuietProgress sink;
    std::string failure;
    bool ok = false;
    const double seconds = bench::seconds_of(
        [&] {
            auto written = canvas::exporting::export_sequence(
                cut, cache, std::nullopt, folder / "lumora.mp4", {"same_as_sequence", {}, {}, {}},
                true, sink, canvas::exporting::ExportOptions{});
            if (!written) failure = written.error().text;
            return written.has_value();
        },
        ok);
    done = true;
    sampler.join();
    if (!ok) {
        std::printf("the export did not run: %s\n", failure.c_str());
        return 1;
    }
    const std::uint64_t peak = status_bytes("VmHWM");
    const std::uint64_t grown = peak > before ? peak - before : 0;
    const std::uint64_t window = canvas::exporting::frames_in_flight_limit(
        canvas::exporting::plan_draw_workers(canvas::exporting::DrawPath::Automatic, false,
                                             canvas::exporting::online_processor_count())
            .workers);
    const std::uint64_t window_bytes = window * 1920 * 1080 * 4;
    std::printf("export of the first cut, 10 s 1080p30   %7.3f s\n", seconds);
    std::printf("peak resident memory                     %8.1f MB (%.1f MB before)\n", mb(peak),
                mb(before));
    std::printf("ffmpeg's peak resident memory            %8.1f MB   ours grew %.2f of it\n",
                mb(peer), double(grown) / double(peer));
    std::printf("most picture bytes held by the renders   %8.1f MB\n", mb(most_held));
    std::printf("frames in flight, at most %2llu 8-bit       %8.1f MB   grown %.2f of them\n",
                static_cast<unsigned long long>(window), mb(window_bytes),
                double(grown) / double(window_bytes));
    return 0;
}
