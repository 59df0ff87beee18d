#pragma once
// The 60 s 1080p30 cut of three films with two 1 s cross dissolves, for the benchmarks that
// export it beside ffmpeg (xfade at 19.5 s and 39.5 s, the sound concatenated) and MLT's melt
// (30-frame luma mixes), all with the writer's x264 settings.
//
// The films are made by ffmpeg from its test patterns with tones, 21 s each, so that the
// dissolves have source frames on both sides.

#include <cstdlib>
#include <memory>
#include <string>

#include "audio/decode/file_sound_decoder.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "media/cache/media_cache.hpp"
#include "scratch_folder.hpp"

namespace bench {

struct DissolveCut {
    ScratchFolder folder;
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    bool made = false;  // false when ffmpeg could not make the films

    std::string film(int i) const { return folder / ("film" + std::to_string(i) + ".mp4"); }

    // Makes the films and the project in a fresh scratch folder.
    static DissolveCut make() {
        using base::Time;
        DissolveCut made;
        const char* patterns[] = {"testsrc2", "smptehdbars", "mandelbrot"};
        document::Sequence sequence = document::Sequence::create(1, "cut", {1920, 1080, {30, 1}});
        document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
        media::SourceMap sources;
        document::Project project;
        for (int i = 0; i < 3; ++i) {
            const std::string command =
                "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(patterns[i]) +
                "=size=1920x1080:rate=30 -f lavfi -i sine=frequency=" +
                std::to_string(300 + 200 * i) +
                ":sample_rate=48000 -t 21 -ac 2 -c:v libx264 -preset veryfast -crf 18 "
                "-pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 "
                "-c:a aac '" +
                made.film(i) + "'";
            if (std::system(command.c_str()) != 0) return made;
            document::MediaItem item;
            item.id = 10 + i;
            item.name = "film" + std::to_string(i);
            item.path = made.film(i);
            item.kind = document::MediaKind::Video;
            item.duration = Time{21, 1};
            item.rate = document::FrameRate{30, 1};
            item.width = 1920;
            item.height = 1080;
            item.audio_channels = 2;
            sources.emplace(item.id, item.path);
            document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
            document::Clip clip = document::Clip::create(20 + i, document::MediaSource{10u + i},
                                                         Time{20 * i, 1}, Time{20, 1});
            clip.source_in = i == 0 ? Time{0, 1} : Time{1, 2};
            if (!v1.insert_clip(std::move(clip))) return made;
        }
        for (int at : {20, 40}) {
            document::Transition t;
            t.id = 30 + at;
            t.at = Time{at, 1};
            t.duration = Time{1, 1};
            document::make_mut(v1.transitions).push_back(document::share(std::move(t)));
        }
        document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
        document::make_mut(project.timeline.sequences)
            .push_back(document::share(std::move(sequence)));
        project.active = 1;
        made.project = std::make_shared<const document::Project>(std::move(project));
        made.cache = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{media::MemoryCeiling::process(),
                                 std::make_shared<audio::FileSoundDecoder>()});
        made.cache->set_sources(std::move(sources));
        made.made = true;
        return made;
    }

    // ffmpeg making the same cut into `target`.
    std::string ffmpeg_command(const std::string& target) const {
        const std::string graph =
            "[0:v]trim=0:20.5,setpts=PTS-STARTPTS[a];[1:v]trim=0:21,setpts=PTS-STARTPTS[b];"
            "[2:v]trim=0:20.5,setpts=PTS-STARTPTS[c];"
            "[a][b]xfade=transition=fade:duration=1:offset=19.5[ab];"
            "[ab][c]xfade=transition=fade:duration=1:offset=39.5[v];"
            "[0:a]atrim=0:20,asetpts=PTS-STARTPTS[x];[1:a]atrim=0.5:20.5,asetpts=PTS-STARTPTS[y];"
            "[2:a]atrim=0.5:20.5,asetpts=PTS-STARTPTS[z];[x][y][z]concat=n=3:v=0:a=1[s]";
        return "ffmpeg -nostdin -v error -y -i '" + film(0) + "' -i '" + film(1) + "' -i '" +
               film(2) + "' -filter_complex '" + graph +
               "' -map '[v]' -map '[s]' -c:v libx264 -crf 21 -g 60 -pix_fmt "
               "yuv420p -c:a aac -b:a 256k -movflags +faststart '" +
               target + "'";
    }

    // melt making the same 1800 frames into `target`: 615, 630 and 615 frames of the films,
    // each pair mixed over 30 frames.
    std::string melt_command(const std::string& target) const {
        return "melt -silent -quiet -profile atsc_1080p_30 '" + film(0) + "' in=0 out=614 '" +
               film(1) + "' in=0 out=629 -mix 30 -mixer luma '" + film(2) +
               "' in=0 out=614 -mix 30 -mixer luma -consumer 'avformat:" + target +
               "' vcodec=libx264 crf=21 g=60 pix_fmt=yuv420p acodec=aac ab=256k real_time=-15 "
               "movflags=+faststart > /dev/null 2>&1";
    }
};

}  // namespace bench
