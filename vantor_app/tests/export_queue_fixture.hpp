#pragma once
// The export queue's tests share a tab holding a movie that ffmpeg made (1280 x 720 at 30 fps
// with stereo sound at 48 kHz) on V1 and A1 of a 1280 x 720, 30 fps sequence; waiting for the
// queue's threads; and what ffprobe reads of a written file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/project.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/export_queue.hpp"

namespace vantor_app::editor::testing {

// A `seconds` long movie of testsrc2 and a sine in the folder, named "{stem}.mp4".
inline std::filesystem::path make_test_movie(const std::filesystem::path& folder,
                                             const std::string& stem, int seconds) {
    const std::filesystem::path movie = folder / (stem + ".mp4");
    make(kFfmpeg +
         "-f lavfi -i testsrc2=size=1280x720:rate=30:duration=" + std::to_string(seconds) +
         " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds) +
         " -ac 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + "-c:a aac '" + movie.string() +
         "'");
    return movie;
}

// A project whose sequence plays the movie for its whole length on V1 and A1.
inline document::Project movie_project(const std::filesystem::path& movie, int seconds,
                                       std::uint64_t& media_id) {
    document::Project project =
        document::Project::with_sequence("Trip", document::VideoFormat{1280, 720, {30, 1}});
    document::MediaItem item;
    item.id = ++project.timeline.next_id;
    item.name = movie.filename().string();
    item.path = movie;
    item.kind = document::MediaKind::Video;
    item.duration = base::Time{seconds, 1};
    item.rate = document::FrameRate{30, 1};
    item.width = 1280;
    item.height = 720;
    item.audio_channels = 2;
    media_id = item.id;
    document::make_mut(project.timeline.media).push_back(document::share(item));
    auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    for (document::TrackList* list : {&sequence.video_tracks, &sequence.audio_tracks}) {
        auto& track = document::make_mut(document::make_mut(*list)[0]);
        track.clips.insert(0, document::share(document::Clip::create(++project.timeline.next_id,
                                                                     document::MediaSource{item.id},
                                                                     {}, base::Time{seconds, 1})));
    }
    return project;
}

struct MovieTab {
    FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;

    explicit MovieTab(int seconds = 2) { id = open(seconds, "Trip"); }

    DocumentId open(int seconds, std::string name) {
        const std::filesystem::path movie = make_test_movie(dir.path(), "source-" + name, seconds);
        std::uint64_t media = 0;
        const DocumentId tab = f.w.open(movie_project(movie, seconds, media), std::move(name));
        f.w.run([&](EditorCx& cx) {
            cx.editor.find_tab(tab)->media_cache->set_sources({{media, movie}});
        });
        return tab;
    }

    const ExportQueue& queue() { return f.w.editor().export_queue; }

    // Lets the queue's threads and their ends run until `done` holds; gives up after ten
    // minutes, so that a fault shows as a failed check rather than a hung test.
    template <class Done>
    bool wait_for(Done done) {
        for (int i = 0; i < 60000; ++i) {
            f.w.test.run_until_parked();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool wait_until_idle() {
        return wait_for([&] {
            for (const ExportQueueEntry& entry : queue().entries)
                if (!entry.ended()) return false;
            return true;
        });
    }
};

// ffprobe's reading of one stream entry ("codec_name,..."), empty when the stream is missing.
inline std::string probe(const std::filesystem::path& file, const std::string& stream,
                         const std::string& entries, bool count_frames = false) {
    const auto run = base::test::run_command(
        std::string("ffprobe -v error") + (count_frames ? " -count_frames" : "") +
        " -select_streams " + stream + " -show_entries stream=" + entries + " -of csv=p=0 '" +
        file.string() + "'");
    std::string out = run.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
    return out;
}

}  // namespace vantor_app::editor::testing
