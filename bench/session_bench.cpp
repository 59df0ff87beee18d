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

#include "canvas/exporting/export_sequence.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "export_timing.hpp"
#include "first_cut.hpp"
#include "scratch_folder.hpp"

namespace {

using base::Time;

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// A 1080p30 project whose V1 holds `clips` two-second clips of the film, end to end.
document::Project project_of_clips(const std::string& film, int clips) {
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Main", {1920, 1080, {30, 1}});
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    document::make_mut(project.timeline.media)
        .push_back(document::share(bench::first_cut_film(film)));
    for (int i = 0; i < clips; ++i) {
        document::Clip clip =
            document::Clip::create(10 + i, document::MediaSource{3}, Time{2 * i, 1}, Time{2, 1});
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

// What ffprobe reads of a movie: each stream's codec, size and decoded frame count, one line
// each, then the container's duration; empty when ffprobe fails.
std::string movie_summary(const std::string& path) {
    const std::string command =
        "ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames"
        ":format=duration -of csv=p=0 '" +
        path + "'";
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
    if (!bench::make_first_cut_media(film, picture)) {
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
    const bench::FirstCut shape;
    auto cut =
        std::make_shared<const document::Project>(bench::first_cut_project(film, picture, shape));
    auto cache = bench::first_cut_cache(film, picture);
    bool ffmpeg_ok = false, ours_ok = false;
    const double peer = bench::seconds_of(
        [&] { return run(bench::ffmpeg_first_cut(film, picture, folder / "ffmpeg.mp4", shape)); },
        ffmpeg_ok);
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
