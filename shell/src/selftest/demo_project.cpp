/*
 * Builds the project that the picture, file and export checks run on, writing its media into a
 * folder as real files first. Each picture and sound goes through the same path: generate, write
 * to disk, import into the media list, place on a track by its id. The remaining edits (dissolves,
 * gains, title, captions, markers) build on those placed clips, so their order matters. Each step
 * reports failure as text, and the first failure ends the build.
 */
#include "shell/selftest/demo_project.hpp"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <system_error>

#include "base/atomic_write.hpp"
#include "base/temp_file.hpp"
#include "document/container/wav_write.hpp"
#include "document/edit/ai_lookups.hpp"
#include "document/edit/clip_gains.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/markers.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/transitions.hpp"
#include "media/still/png_writer.hpp"
#include "shell/media_import.hpp"
#include "shell/selftest/aurora_picture.hpp"
#include "shell/selftest_signals.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;
using base::Time;
using document::edit::edit_error_name;
using ui::AppText;

// One generated picture: text names its file and its marker, while a and b are handed to
// render_aurora_picture.
struct Shot {
    AppText text;
    float a, b;
};
// The position in this array is the shot number k, which sets the picture drawn and its place in
// time: shot k starts at 6k seconds.
constexpr std::array<Shot, 4> kShots = {{{AppText::demo_fjord, 0.0f, 0.0f},
                                         {AppText::demo_green_curtain, 0.3f, 0.0f},
                                         {AppText::demo_lake, 0.6f, 0.0f},
                                         {AppText::demo_dawn, 0.2f, 0.8f}}};
constexpr std::array<AppText, 4> kCaptionLines = {AppText::demo_line_north, AppText::demo_line_sky,
                                                  AppText::demo_line_curtain,
                                                  AppText::demo_line_dawn};

std::string text(AppText key) { return std::string(ui::app_texts(key)); }

std::unexpected<std::string> edit_failure(document::edit::EditError error) {
    return std::unexpected(std::string(edit_error_name(error)));
}

// Encoding finishes before the target is opened, so a picture that can't be encoded leaves no file
// at path.
std::expected<void, std::string> write_picture(const fs::path& path, std::uint32_t shot,
                                               const Shot& look) {
    media::StillImage image;
    image.samples = render_aurora_picture(shot, look.a, look.b);
    image.width = aurora_width;
    image.height = aurora_height;
    const auto png = media::encode_png(image, media::PictureMetadata{});
    if (!png) return std::unexpected(media::to_string(png.error()));
    const auto written = base::write_file_atomically(
        path, [&](base::TempFile& file) { return file.write_all(*png); });
    if (!written) return std::unexpected(written.error().text());
    return {};
}

// The sound comes from a function pointer, so speech and music share this code. The channels are
// moved into the block, so sound must not be read after that.
std::expected<void, std::string> write_sound(
    const fs::path& path, std::expected<media::AudioBuffer, base::AudioError> (*signal)()) {
    auto sound = signal();
    if (!sound) return std::unexpected(sound.error().text());
    document::container::SoundBlock block{sound->sample_rate, std::move(sound->channels)};
    const auto written = document::container::write_wav_file(path, block);
    if (!written) return std::unexpected(written.error().text());
    return {};
}

// Writes a sound, imports it and places it whole on `track` from `at`; the new clips.
std::expected<std::vector<std::uint64_t>, std::string> add_sound(
    document::Project& project, const fs::path& path,
    std::expected<media::AudioBuffer, base::AudioError> (*signal)(), std::uint64_t track,
    Time at) {
    // The file must exist before the import reads it, and the import must succeed before there is
    // an id to place. Just the audio track is set, with no end given.
    if (auto written = write_sound(path, signal); !written) return std::unexpected(written.error());
    const auto media = add_media_file(project, path);
    if (!media) return std::unexpected(media.error());
    document::edit::MediaPlacement placement;
    placement.media = *media;
    placement.at = at;
    placement.audio_track = track;
    const auto clips = document::edit::place_media(project, placement);
    if (!clips) return edit_failure(clips.error());
    return *clips;
}

}  // namespace

// Takes the first two video and the first two audio tracks of the active sequence, in stored
// order, as v1, v2, a1 and a2. It returns ids instead of pointers, so callers can keep them while
// edits replace the track lists. Fewer than two tracks of either kind is an error, as is an active
// id that matches no sequence.
std::expected<FixtureTracks, std::string> fixture_tracks(const document::SequenceList& sequences,
                                                         std::uint64_t active) {
    for (const auto& sequence : *sequences) {
        if (sequence->id != active) continue;
        const auto& video = *sequence->video_tracks;
        const auto& audio = *sequence->audio_tracks;
        if (video.size() < 2) return std::unexpected(std::string("a video track is missing"));
        if (audio.size() < 2) return std::unexpected(std::string("an audio track is missing"));
        return FixtureTracks{video[0]->id, video[1]->id, audio[0]->id, audio[1]->id};
    }
    return std::unexpected(std::string("no sequence"));
}

// Each caption lasts 4 s and starts 5.2 s after the one before, which leaves a gap of 1.2 s. With
// k = 0 the first two run from 2.0 to 6.0 and from 7.2 to 11.2; k shifts the whole series, so k =
// 1 starts at 7.2. Empty input gives an empty list.
std::vector<document::Caption> selftest_captions(std::span<const std::string> texts,
                                                 std::size_t k) {
    std::vector<document::Caption> captions;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double start = 2.0 + 5.2 * static_cast<double>(k + i);
        captions.push_back({base::time_from_seconds(1000, start),
                            base::time_from_seconds(1000, start + 4.0), texts[i], std::nullopt});
    }
    return captions;
}

// Pairs every clip id with the same change of -10.0, in the form adjust_clip_gains takes.
std::vector<std::pair<std::uint64_t, double>> selftest_gain_changes(
    std::span<const std::uint64_t> clips) {
    std::vector<std::pair<std::uint64_t, double>> changes;
    for (const std::uint64_t clip : clips) changes.emplace_back(clip, -10.0);
    return changes;
}

// Imports the file and appends it to the project's media under a new id, which place_media then
// refers to.
std::expected<std::uint64_t, std::string> add_media_file(document::Project& project,
                                                         const fs::path& path) {
    // The counter is raised before the import, so a failed import still uses up an id and the next
    // item gets a different one.
    const std::uint64_t id = ++project.timeline.next_id;
    auto item = import_media_item(path, id);
    if (!item) return std::unexpected(item.error());
    // The list is copied, extended and then swapped in as a new shared list. The old list is not
    // changed, so another project value that shares it keeps its own view.
    auto media = *project.timeline.media;
    media.push_back(std::make_shared<const document::MediaItem>(std::move(*item)));
    project.timeline.media = document::share_list<document::MediaItem>(std::move(media));
    return id;
}

// On failure the half-built project is discarded, but files already written stay in folder;
// removing them is up to the caller.
std::expected<document::Project, std::string> build_demo_project(const fs::path& folder) {
    std::error_code error;
    // A folder that already exists is no error here, so the one made by make_fixture can be passed
    // in.
    fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());

    const std::string name = text(AppText::demo_title);
    document::Project project = document::Project::with_sequence(
        name, document::VideoFormat{1920, 1080, document::FrameRate{25, 1}, false, {1, 1}});
    const auto tracks = fixture_tracks(project.timeline.sequences, project.active);
    if (!tracks) return std::unexpected(tracks.error());

    // Shot k fills the 6 seconds from 6k to 6k + 6 on v1: k = 2 runs from 12 to 18, and the four
    // shots end at 24 without gaps.
    for (std::uint32_t k = 0; k < kShots.size(); ++k) {
        const fs::path path = folder / fmt::format("{}.png", text(kShots[k].text));
        if (auto written = write_picture(path, k, kShots[k]); !written)
            return std::unexpected(written.error());
        const auto media = add_media_file(project, path);
        if (!media) return std::unexpected(media.error());
        document::edit::MediaPlacement placement;
        placement.media = *media;
        placement.at = Time{6 * k, 1};
        placement.sequence_out = Time{6 * k + 6, 1};
        placement.video_track = tracks->v1;
        if (const auto placed = document::edit::place_media(project, placement); !placed)
            return edit_failure(placed.error());
        // The first shot has no shot before it to dissolve from. For the others the cut at 6k
        // exists once shot k is placed, so the one-second dissolve is added after the placement,
        // at 6, 12 and 18 s.
        if (k == 0) continue;
        const auto dissolve = document::edit::add_transition(
            project, tracks->v1, Time{6 * k, 1}, document::TransitionKind{}, Time{1, 1});
        if (!dissolve) return edit_failure(dissolve.error());
    }

    if (auto narration = add_sound(project, folder / fmt::format("{}.wav", text(AppText::demo_narrator)),
                                   selftest_speech_signal, tracks->a1, Time{2, 1});
        !narration)
        return std::unexpected(narration.error());
    // The new clip ids are kept this time, because the gain change below needs them; the
    // narration's gain is left alone.
    const auto music = add_sound(project, folder / fmt::format("{}.wav", text(AppText::demo_track_music)),
                                 selftest_music_signal, tracks->a2, Time{0, 1});
    if (!music) return std::unexpected(music.error());
    if (const auto lowered =
            document::edit::adjust_clip_gains(project, selftest_gain_changes(*music));
        !lowered)
        return edit_failure(lowered.error());

    document::TitleSpec title = document::TitleSpec::default_with_text(name);
    title.template_name = "headline";
    // The title lies on v2 above the pictures for the first four seconds and shows the project's
    // own name.
    if (const auto added =
            document::edit::add_title_clip(project, tracks->v2, Time{0, 1}, Time{4, 1}, title);
        !added)
        return edit_failure(added.error());

    std::vector<std::string> lines;
    for (const AppText line : kCaptionLines) lines.push_back(text(line));
    // With k = 0 the first caption starts at 2.0 s, together with the narration.
    if (const auto set = document::edit::set_active_sequence_captions(
            project, selftest_captions(lines, 0));
        !set)
        return edit_failure(set.error());

    // One marker per shot, at the second where the shot starts, with the same text that names its
    // picture file.
    for (std::uint32_t k = 0; k < kShots.size(); ++k) {
        if (const auto marker =
                document::edit::add_marker(project, Time{6 * k, 1}, text(kShots[k].text));
            !marker)
            return edit_failure(marker.error());
    }
    return project;
}

}  // namespace shell::selftest
