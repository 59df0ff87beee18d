#pragma once
// A user's first cut, for the benchmarks that export it beside ffmpeg: the film's first seconds,
// then a still picture for 5 s, a 1 s cross dissolve at the cut, 1080p30, and optionally a title
// over the whole cut with a caption burned in. The media are made by ffmpeg.

#include <cstdlib>
#include <memory>
#include <string>

#include "audio/decode/file_sound_decoder.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "document/title_spec.hpp"
#include "media/cache/media_cache.hpp"

namespace bench {

struct FirstCut {
    int film_seconds = 4;  // the cut, where the dissolve starts
    bool titled = false;   // a title over the whole cut and a caption from 1 s to 8 s
    int length() const { return film_seconds + 5; }
};

// A 10 s 1920 x 1080 film at 30 fps with a 440 Hz stereo tone, and a 1920 x 1080 picture.
inline bool make_first_cut_media(const std::string& film, const std::string& picture) {
    const auto run = [](const std::string& command) { return std::system(command.c_str()) == 0; };
    return run("ffmpeg -nostdin -v error -y -f lavfi -i "
               "testsrc2=size=1920x1080:rate=30:duration=10 "
               "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset "
               "veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest '" +
               film + "'") &&
           run("ffmpeg -nostdin -v error -y -f lavfi -i smptehdbars=size=1920x1080 -frames:v 1 '" +
               picture + "'");
}

// The film of make_first_cut_media as media item 3.
inline document::MediaItem first_cut_film(const std::string& path) {
    document::MediaItem item;
    item.id = 3;
    item.name = "film.mp4";
    item.path = path;
    item.kind = document::MediaKind::Video;
    item.duration = base::Time{10, 1};
    item.rate = document::FrameRate{30, 1};
    item.width = 1920;
    item.height = 1080;
    item.audio_channels = 2;
    return item;
}

// The film as media item 3 and the picture as item 4; the sequence is id 1.
inline document::Project first_cut_project(const std::string& film, const std::string& picture,
                                           FirstCut cut) {
    using base::Time;
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Cut", {1920, 1080, {30, 1}});
    document::make_mut(project.timeline.media).push_back(document::share(first_cut_film(film)));
    document::MediaItem still;
    still.id = 4;
    still.name = "picture.png";
    still.path = picture;
    still.kind = document::MediaKind::Image;
    still.width = 1920;
    still.height = 1080;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(still)));

    const Time at{cut.film_seconds, 1};
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    (void)v1.insert_clip(document::Clip::create(10, document::MediaSource{3}, Time{0, 1}, at));
    (void)v1.insert_clip(document::Clip::create(11, document::MediaSource{4}, at, Time{5, 1}));
    document::Transition dissolve;
    dissolve.id = 12;
    dissolve.at = at;
    dissolve.duration = Time{1, 1};
    document::make_mut(v1.transitions).push_back(document::share(std::move(dissolve)));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
    project.timeline.next_id = 13;

    if (cut.titled) {
        document::TitleSpec title = document::TitleSpec::default_with_text("End to end");
        title.font = "DejaVu Sans";
        document::Track v2 = document::Track::create(5, document::TrackKind::Video, "V2");
        (void)v2.insert_clip(
            document::Clip::create(13, document::TitleSource{document::write_title_spec(title)},
                                   Time{0, 1}, Time{cut.length(), 1}));
        document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v2)));
        sequence.captions = document::captions_to_shared_list(
            {{Time{1, 1}, Time{8, 1}, "A caption burned in", std::nullopt}});
        project.timeline.next_id = 14;
    }
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    return project;
}

// The same cut by ffmpeg, without a title or caption: the film to half a second past the cut
// and the picture for 5.5 s, mixed over the second around the cut; the film's sound to the cut,
// then silence. `exec` runs ffmpeg in place of the shell.
inline std::string ffmpeg_first_cut(const std::string& film, const std::string& picture,
                                    const std::string& out, FirstCut cut, bool exec = false) {
    const std::string at = std::to_string(cut.film_seconds);
    const std::string length = std::to_string(cut.length());
    return std::string(exec ? "exec " : "") + "ffmpeg -nostdin -v error -y -i '" + film +
           "' -loop 1 -framerate 30 -t 5.5 -i '" + picture +
           "' -filter_complex '[0:v]trim=0:" + at +
           ".5,setpts=PTS-STARTPTS,settb=AVTB,"
           "format=yuv420p[a];[1:v]settb=AVTB,format=yuv420p[b];"
           "[a][b]xfade=transition=fade:duration=1:offset=" +
           std::to_string(cut.film_seconds - 1) + ".5[v];[0:a]atrim=0:" + at +
           ",asetpts=PTS-STARTPTS,apad=whole_dur=" + length +
           "[s]' -map '[v]' -map '[s]' -c:v libx264 -crf 21 -g 60 -pix_fmt yuv420p -c:a aac "
           "-b:a 256k -t " +
           length + " -movflags +faststart '" + out + "'";
}

// A media cache that finds the film and the picture, as the editor's would.
inline std::shared_ptr<media::MediaCache> first_cut_cache(const std::string& film,
                                                          const std::string& picture) {
    auto cache = media::MediaCache::create(
        media::CacheBudgets{}, media::CacheServices{media::MemoryCeiling::process(),
                                                    std::make_shared<audio::FileSoundDecoder>()});
    media::SourceMap sources;
    sources.emplace(3, film);
    sources.emplace(4, picture);
    cache->set_sources(std::move(sources));
    return cache;
}

}  // namespace bench
