// Writes the two sample projects, "A day outdoors.vproj" and "Vertical short.vproj", with the
// program's own project writer, from the sample media in a folder:
//
//   make_sample_projects <media folder> <output folder>
//
// Each media item names its file by bare name and carries the file's fingerprint with a
// modification time of 0, so that a copy of the project finds its media beside itself.

#include <fmt/format.h>

#include <cstdio>
#include <expected>
#include <filesystem>
#include <string>

#include "base/time.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "document/edit/clip_gains.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/transitions.hpp"
#include "document/project.hpp"
#include "shell/media_import.hpp"

namespace {

namespace fs = std::filesystem;
using base::Time;
using document::Project;
using document::TrackKind;
using Status = std::expected<void, std::string>;

Time seconds(double s) {
    return base::time_from_seconds(1000, s);
}

std::unexpected<std::string> failed(document::edit::EditError error) {
    return std::unexpected(std::string(document::edit::edit_error_name(error)));
}

// Builds one project on the default tracks V1, V2, A1 and A2.
class SampleBuilder {
  public:
    SampleBuilder(fs::path media_folder, std::uint32_t width, std::uint32_t height)
        : media_folder_(std::move(media_folder)),
          project_(Project::with_sequence(
              "Sequence 1",
              document::VideoFormat{width, height, document::FrameRate{30, 1}, false, {1, 1}})) {
        auto& sequence = *document::edit::active_sequence_mut(project_);
        v1_ = (*sequence.video_tracks)[0]->id;
        v2_ = (*sequence.video_tracks)[1]->id;
        a1_ = (*sequence.audio_tracks)[0]->id;
        a2_ = (*sequence.audio_tracks)[1]->id;
        // The linked sound of the clips is the place's own: the surf and the falling water.
        auto& nature = track_mut(TrackKind::Audio, 0);
        nature.name = "Nature";
        nature.role = document::TrackRole::Ambience;
    }

    // Imports the file by bare name, its fingerprint without a modification time.
    std::expected<std::uint64_t, std::string> media(const std::string& name) {
        for (const auto& item : *project_.timeline.media)
            if (item->path == fs::path(name)) return item->id;
        const std::uint64_t id = ++project_.timeline.next_id;
        auto item = shell::import_media_item(media_folder_ / name, id);
        if (!item) return std::unexpected(fmt::format("{}: {}", name, item.error()));
        item->path = name;
        item->relative = fs::path(name);
        item->fingerprint.modified_ns = 0;
        auto list = *project_.timeline.media;
        list.push_back(std::make_shared<const document::MediaItem>(std::move(*item)));
        project_.timeline.media = document::share_list<document::MediaItem>(std::move(list));
        return id;
    }

    // Places `name` from `from` seconds into the file over [start, end) of V1, its sound on
    // "Nature" at -9 dB when it has sound; returns the picture clip.
    std::expected<std::uint64_t, std::string> shot(const std::string& name, double start,
                                                   double end, double from = 0) {
        auto id = media(name);
        if (!id) return std::unexpected(id.error());
        document::edit::MediaPlacement placement;
        placement.media = *id;
        placement.source_start = seconds(from);
        placement.at = seconds(start);
        placement.sequence_out = seconds(end);
        placement.video_track = v1_;
        placement.audio_track = a1_;
        auto clips = document::edit::place_media(project_, placement);
        if (!clips) return failed(clips.error());
        if (clips->size() > 1) {
            const document::edit::GainChange quieter{(*clips)[1], -9.0};
            if (auto set = document::edit::adjust_clip_gains(project_, {&quieter, 1}); !set)
                return failed(set.error());
        }
        return clips->front();
    }

    Status transition(document::TransitionType type, double at, double length) {
        auto added = document::edit::add_transition(
            project_, v1_, seconds(at), document::TransitionKind{type, {}}, seconds(length));
        if (!added) return failed(added.error());
        return {};
    }

    // The headline title over [start, start + length) of V2, `y` down the frame.
    Status title(const std::string& text, double start, double length, double y) {
        document::TitleSpec spec = document::TitleSpec::default_with_text(text);
        spec.template_name = "headline";
        spec.font = "Helvetica Neue";
        spec.size = 110;
        spec.bold = true;
        spec.color = document::Rgba{1, 1, 1, 1};
        spec.align = document::TextAlign::Center;
        spec.shadow = true;
        spec.y = y;
        spec.enter = document::TitleMotion::Rise;
        spec.exit = document::TitleMotion::Fade;
        spec.motion_seconds = 0.5;
        auto added =
            document::edit::add_title_clip(project_, v2_, seconds(start), seconds(length), spec);
        if (!added) return failed(added.error());
        return {};
    }

    // "Music.mp3" over [0, end) of A2 at -3 dB, fading in for 1 s and out for 2.5 s.
    Status music(double end) {
        auto id = media("Music.mp3");
        if (!id) return std::unexpected(id.error());
        document::edit::MediaPlacement placement;
        placement.media = *id;
        placement.sequence_out = seconds(end);
        placement.audio_track = a2_;
        auto clips = document::edit::place_media(project_, placement);
        if (!clips) return failed(clips.error());
        const document::edit::GainChange quieter{clips->front(), -3.0};
        if (auto set = document::edit::adjust_clip_gains(project_, {&quieter, 1}); !set)
            return failed(set.error());
        auto& audio = document::make_mut(clip_mut(TrackKind::Audio, 1, clips->front()).audio);
        audio.fade_in = seconds(1);
        audio.fade_out = seconds(2.5);
        return {};
    }

    // The picture clip on V1 scaled by `percent`.
    void scale(std::uint64_t clip, double percent) {
        document::make_mut(clip_mut(TrackKind::Video, 0, clip).transform).scale =
            document::Param::number(percent);
    }

    Status write(const fs::path& file) const {
        auto data = document::write_project_value(project_, {});
        if (!data) return std::unexpected(data.error());
        auto written = document::container::write_project_file(file, *data, false);
        if (!written) return std::unexpected(written.error().display());
        return {};
    }

  private:
    document::Track& track_mut(TrackKind kind, std::size_t index) {
        auto& sequence = *document::edit::active_sequence_mut(project_);
        auto& tracks = document::make_mut(kind == TrackKind::Video ? sequence.video_tracks
                                                                   : sequence.audio_tracks);
        return document::make_mut(tracks[index]);
    }

    document::ClipBody& clip_mut(TrackKind kind, std::size_t track, std::uint64_t clip) {
        auto& clips = track_mut(kind, track).clips;
        const std::uint64_t ids[] = {clip};
        return clips.edit_body(clips.indices_of(document::ClipList::Key::id, ids).front());
    }

    fs::path media_folder_;
    Project project_;
    std::uint64_t v1_ = 0, v2_ = 0, a1_ = 0, a2_ = 0;
};

Status day_outdoors(const fs::path& media, const fs::path& out) {
    using document::TransitionType;
    SampleBuilder b(media, 1280, 720);
    for (const std::string name :
         {"Coast.mp4", "Waterfall.mp4", "Wildlife.mp4", "Valley.mp4", "Earth.mp4", "Music.mp3"})
        if (auto id = b.media(name); !id) return std::unexpected(id.error());
    if (auto s = b.shot("Coast.mp4", 0, 5); !s) return std::unexpected(s.error());
    if (auto s = b.shot("Waterfall.mp4", 5, 9, 1); !s) return std::unexpected(s.error());
    if (auto s = b.shot("Wildlife.mp4", 9, 14); !s) return std::unexpected(s.error());
    if (auto s = b.shot("Valley.mp4", 14, 19); !s) return std::unexpected(s.error());
    if (auto s = b.shot("Earth.mp4", 19, 25); !s) return std::unexpected(s.error());
    for (const double cut : {5.0, 9.0, 14.0, 19.0})
        if (auto t = b.transition(TransitionType::CrossDissolve, cut, 1); !t) return t;
    if (auto t = b.transition(TransitionType::DipToBlack, 25, 1); !t) return t;
    if (auto t = b.title("A day outdoors", 0.5, 3.5, 0.5); !t) return t;
    if (auto m = b.music(25); !m) return m;
    return b.write(out / "A day outdoors.vproj");
}

Status vertical_short(const fs::path& media, const fs::path& out) {
    SampleBuilder b(media, 1080, 1920);
    for (const std::string name : {"Vertical.mp4", "Coast.mp4", "Music.mp3"})
        if (auto id = b.media(name); !id) return std::unexpected(id.error());
    if (auto s = b.shot("Vertical.mp4", 0, 8); !s) return std::unexpected(s.error());
    auto wide = b.shot("Coast.mp4", 8, 13, 1);
    if (!wide) return std::unexpected(wide.error());
    // The wide shot, fitted to the upright frame's width, scaled up to fill its height.
    b.scale(*wide, 316.05);
    if (auto t = b.transition(document::TransitionType::CrossDissolve, 8, 0.8); !t) return t;
    if (auto t = b.title("Slow down", 0.4, 3, 0.32); !t) return t;
    if (auto m = b.music(13); !m) return m;
    return b.write(out / "Vertical short.vproj");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_sample_projects <media folder> <output folder>\n", stderr);
        return 2;
    }
    const fs::path media = argv[1];
    const fs::path out = argv[2];
    for (auto* make : {day_outdoors, vertical_short}) {
        if (auto made = make(media, out); !made) {
            std::fprintf(stderr, "make_sample_projects: %s\n", made.error().c_str());
            return 1;
        }
    }
    return 0;
}
