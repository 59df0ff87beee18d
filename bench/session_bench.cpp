// A user's first session, as ratios from one run:
//   - exec to the start screen's first frame, and exec with a 200-clip project (written by
//     Lumora's own project writer) to the editor's first timeline frame, both read on the
//     accessibility bus of a virtual display by first_frames.py (the median of three starts
//     each); the open is given as a ratio to the bare start, since no other video editor is run
//     beside Lumora;
//   - the export of the first cut (a 10 s 1080p30 film cut at 4 s, a 1920 x 1080 picture after
//     it for 5 s, a 1 s cross dissolve between them, H.264 with AAC sound, 9 s) beside the
//     ffmpeg program making the same cut at the same size, codec and length.
//   session_bench
// The media are made by ffmpeg in a scratch folder.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/decode/file_sound_decoder.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "export_timing.hpp"
#include "scratch_folder.hpp"

namespace {

using base::Time;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

document::MediaItem film_item(std::uint64_t id, const std::string& path) {
    document::MediaItem item;
    item.id = id;
    item.name = "film.mp4";
    item.path = path;
    item.kind = document::MediaKind::Video;
    item.duration = Time{10, 1};
    item.rate = document::FrameRate{30, 1};
    item.width = 1920;
    item.height = 1080;
    item.audio_channels = 2;
    return item;
}

// A 1080p30 project whose V1 holds `clips` two-second clips of the film, end to end.
document::Project project_of_clips(const std::string& film, int clips) {
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Main", {1920, 1080, {30, 1}});
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    document::make_mut(project.timeline.media).push_back(document::share(film_item(3, film)));
    for (int i = 0; i < clips; ++i) {
        document::Clip clip = document::Clip::create(10 + i, document::MediaSource{3},
                                                     Time{2 * i, 1}, Time{2, 1});
        clip.source_in = Time{i % 4, 1};
        clip.name = "Take " + std::to_string(i + 1);
        (void)v1.insert_clip(std::move(clip));
    }
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    project.timeline.next_id = 10 + clips;
    return project;
}

// The first cut: the film's first 4 s, then the picture for 5 s, a 1 s dissolve at 4 s.
document::Project first_cut(const std::string& film, const std::string& picture) {
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Cut", {1920, 1080, {30, 1}});
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    document::make_mut(project.timeline.media).push_back(document::share(film_item(3, film)));
    document::MediaItem still;
    still.id = 4;
    still.name = "picture.png";
    still.path = picture;
    still.kind = document::MediaKind::Image;
    still.width = 1920;
    still.height = 1080;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(still)));
    (void)v1.insert_clip(
        document::Clip::create(10, document::MediaSource{3}, Time{0, 1}, Time{4, 1}));
    (void)v1.insert_clip(
        document::Clip::create(11, document::MediaSource{4}, Time{4, 1}, Time{5, 1}));
    document::Transition dissolve;
    dissolve.id = 12;
    dissolve.at = Time{4, 1};
    dissolve.duration = Time{1, 1};
    document::make_mut(v1.transitions).push_back(document::share(std::move(dissolve)));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    project.timeline.next_id = 13;
    return project;
}

// The same cut by ffmpeg: the film to 4.5 s and the picture for 5.5 s, mixed over the second
// around 4 s; the film's sound to 4 s, then silence to 9 s.
std::string ffmpeg_cut(const std::string& film, const std::string& picture,
                       const std::string& out) {
    return "ffmpeg -nostdin -v error -y -i '" + film + "' -loop 1 -framerate 30 -t 5.5 -i '" +
           picture +
           "' -filter_complex '[0:v]trim=0:4.5,setpts=PTS-STARTPTS,settb=AVTB,format=yuv420p[a];"
           "[1:v]settb=AVTB,format=yuv420p[b];"
           "[a][b]xfade=transition=fade:duration=1:offset=3.5[v];"
           "[0:a]atrim=0:4,asetpts=PTS-STARTPTS,apad=whole_dur=9[s]' -map '[v]' -map '[s]' "
           "-c:v libx264 -crf 21 -g 60 -pix_fmt yuv420p -c:a aac -b:a 256k -t 9 "
           "-movflags +faststart '" +
           out + "'";
}

// What ffprobe reads of a movie: each stream's codec, size and decoded frame count, one line
// each, then the container's duration; empty when ffprobe fails.
std::string movie_summary(const std::string& path) {
    const std::string command =
        "ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames"
        ":format=duration -of csv=p=0 '" + path + "'";
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        if (pclose(out) != 0) return {};
    }
    return text;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first-frame times from first_frames.py: {start, open} medians, or -1s.
std::array<double, 2> first_frames(const bench::ScratchFolder& folder, const std::string& project) {
    const std::string command = std::string(LUMORA_PYTHON) + " '" + LUMORA_FIRST_FRAMES + "' '" +
                                LUMORA_PROGRAM + "' /usr/bin/xvfb-run /usr/bin/dbus-run-session '" +
                                (folder / "frames") + "' '" + project + "' 3 2>/dev/null";
    std::array<std::vector<double>, 2> found;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, out)) {
            std::istringstream in(line);
            std::string what;
            double seconds = -1;
            if (in >> what >> seconds && seconds >= 0) {
                if (what == "start") found[0].push_back(seconds);
                if (what == "open") found[1].push_back(seconds);
            }
        }
        pclose(out);
    }
    return {median(found[0]), median(found[1])};
}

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

    // The 200-clip project, written as the program saves one.
    const std::string project_path = folder / "clips.vproj";
    auto data = document::write_project_value(project_of_clips(film, 200), {});
    if (!data || !document::container::write_project_file(project_path, *data, false)) {
        std::puts("the 200-clip project could not be written");
        return 1;
    }
    const auto [start, open] = first_frames(folder, project_path);
    std::printf("start screen's first frame        %7.3f s\n", start);
    std::printf("200-clip timeline's first frame   %7.3f s   %.2f of the start\n", open,
                start > 0 ? open / start : -1.0);

    // The first cut's export beside ffmpeg's.
    auto cut = std::make_shared<const document::Project>(first_cut(film, picture));
    auto cache = media::MediaCache::create(
        media::CacheBudgets{},
        media::CacheServices{media::MemoryCeiling::process(),
                             std::make_shared<audio::FileSoundDecoder>()});
    media::SourceMap sources;
    sources.emplace(3, film);
    sources.emplace(4, picture);
    cache->set_sources(std::move(sources));
    bool ffmpeg_ok = false, ours_ok = false;
    const double peer = bench::seconds_of(
        [&] { return run(ffmpeg_cut(film, picture, folder / "ffmpeg.mp4")); }, ffmpeg_ok);
    bench::QuietProgress sink;
    std::string failure;
    const double ours = bench::seconds_of(
        [&] {
            auto done = canvas::exporting::export_sequence(
                cut, cache, std::nullopt, folder / "lumora.mp4", {"same_as_sequence", {}, {}, {}},
                false, sink, canvas::exporting::ExportOptions{});
            if (!done) failure = done.error().text;
            return done.has_value();
        },
        ours_ok);
    if (!ffmpeg_ok || !ours_ok) {
        std::printf("the export did not run: %s\n", ours_ok ? "ffmpeg failed" : failure.c_str());
        return 1;
    }
    std::printf("first cut's export, 9 s 1080p30   %7.3f s   %.2f of ffmpeg's %.3f s\n", ours,
                ours / peer, peer);
    // Both exports hold the same streams; their lengths agree within a frame.
    const std::string our_movie = movie_summary(folder / "lumora.mp4");
    const std::string peer_movie = movie_summary(folder / "ffmpeg.mp4");
    const auto streams = [](const std::string& summary) {
        return summary.substr(0, summary.rfind('\n', summary.size() - 2) + 1);
    };
    const auto duration = [](const std::string& summary) {
        return std::strtod(summary.c_str() + summary.rfind('\n', summary.size() - 2) + 1, nullptr);
    };
    if (our_movie.empty() || peer_movie.empty() || streams(our_movie) != streams(peer_movie) ||
        std::abs(duration(our_movie) - duration(peer_movie)) > 1.0 / 30) {
        std::printf("the two exports differ:\n%s-- ffmpeg's:\n%s", our_movie.c_str(),
                    peer_movie.c_str());
        return 1;
    }
    std::string one_line = streams(our_movie);
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    std::printf("ffprobe reads the same streams in both: %s(%.3f s and %.3f s)\n", one_line.c_str(),
                duration(our_movie), duration(peer_movie));
    return 0;
}
