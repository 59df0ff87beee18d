/*
 * Builds a media item from a file on disk, or returns a text that says why it cannot. The
 * fingerprint comes first, then the extension decides the path: a picture is read for its size
 * only, and everything else goes to the probe. If the probe fails on a file with a sound
 * extension, decoding the file is the second try. No half-filled item is returned.
 */
#include "shell/media_import.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <system_error>

#include "audio/decode/decode_audio_file.hpp"
#include "base/file_read.hpp"
#include "base/fingerprint.hpp"
#include "base/media_limits.hpp"
#include "base/utf8.hpp"
#include "media/probe_worker.hpp"
#include "media/still/picture_decode.hpp"
#include "media/still/picture_kind.hpp"

namespace shell {
namespace {

constexpr std::array<std::string_view, 9> kPictureExtensions = {
    "png", "jpg", "tif", "gif", "bmp", "jpeg", "heic", "tiff", "webp"};
constexpr std::array<std::string_view, 11> kSoundExtensions = {
    "wav", "wave", "aif", "aiff", "mp3", "m4a", "aac", "caf", "ogg", "flac", "opus"};

bool in(std::string_view word, std::span<const std::string_view> group) {
    return std::ranges::find(group, word) != group.end();
}

// Falls back to the path as given when it cannot be made canonical, so that failure does not end
// the import.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical;
}

std::expected<media::PictureSize, std::string> picture_size(const std::filesystem::path& path) {
    const auto bytes = read_picture_file(path);
    if (!bytes) return std::unexpected(bytes.error());
    // The kind comes from the bytes, not from the extension that led here.
    const auto kind = media::sniff_picture_kind(*bytes);
    if (!kind) return std::unexpected(media::to_string(media::PictureError::unsupported()));
    const auto size = media::read_picture_size(*bytes, *kind, media::PictureLimits{});
    if (!size) return std::unexpected(media::to_string(size.error()));
    return *size;
}

void fill_from_probe(document::MediaItem& item, const media::MediaProbe& probe) {
    const std::uint32_t channels =
        probe.audio_tracks.empty() ? 0 : probe.audio_tracks.front().channels;
    item.duration = probe.duration;
    item.audio_channels = channels;
    // Without a picture track the item is sound, and its width, height and rate stay as they were.
    if (probe.video_tracks.empty()) {
        item.kind = document::MediaKind::Audio;
        return;
    }
    const media::VideoTrackInfo& video = probe.video_tracks.front();
    std::uint64_t width = video.width;
    // Turns stored pixels into square ones: 720 wide with an aspect of 16:15 gives 768. A zero in
    // either part leaves the width alone and avoids a division by zero.
    if (video.pixel_aspect.h != 0 && video.pixel_aspect.v != 0)
        width = width * video.pixel_aspect.h / video.pixel_aspect.v;
    std::uint64_t height = video.height;
    // A quarter turn is shown on its side, so 1920 by 1080 becomes 1080 by 1920. The pixel aspect
    // has to be applied first, as it belongs to the stored width.
    if (video.rotation % 180 == 90) std::swap(width, height);
    item.kind = document::MediaKind::Video;
    item.width = static_cast<std::uint32_t>(std::min<std::uint64_t>(width, UINT32_MAX));
    item.height = static_cast<std::uint32_t>(std::min<std::uint64_t>(height, UINT32_MAX));
    if (video.frame_rate)
        item.rate = document::FrameRate{video.frame_rate->num, video.frame_rate->den};
}

}  // namespace

std::string file_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    // A leading dot is part of the name: ".mp4" has no extension, while "Clip.MP4" gives "mp4".
    if (dot == std::string::npos || dot == 0 || name == "..") return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::expected<std::vector<std::uint8_t>, std::string> read_picture_file(
    const std::filesystem::path& path) {
    auto bytes = base::read_file_limited(path, max_picture_file_bytes);
    if (bytes) return std::move(*bytes);
    if (bytes.error().kind() == base::ReadFileError::Kind::Limit)
        return std::unexpected(std::string("the file is too large"));
    return std::unexpected(bytes.error().text());
}

std::string join_media_errors(const base::MediaError& probe, const base::AudioError& decode) {
    return fmt::format("{}; {}", probe.text(), decode.text());
}

std::expected<document::MediaItem, std::string> import_media_item(const std::filesystem::path& path,
                                                                  std::uint64_t id) {
    const auto fingerprint = base::fingerprint_file(path);
    if (!fingerprint) return std::unexpected(fingerprint.error().text());

    document::MediaItem item;
    item.id = id;
    item.name = base::replace_invalid_utf8(path.filename().string());
    item.path = resolved(path);
    item.fingerprint = *fingerprint;
    // Taken from the path as given, so a link's own name counts, not its target's.
    const std::string extension = file_extension(path);

    if (in(extension, kPictureExtensions)) {
        const auto size = picture_size(path);
        if (!size) return std::unexpected(size.error());
        item.kind = document::MediaKind::Image;
        item.width = size->width;
        item.height = size->height;
        return item;
    }

    const auto probe = media::spawn_probe_worker(path.string(), base::MediaLimits{});
    if (probe) {
        if (probe->video_tracks.empty() && probe->audio_tracks.empty())
            return std::unexpected(std::string("no picture or sound"));
        fill_from_probe(item, *probe);
        return item;
    }
    // For other extensions the probe's error is final.
    if (!in(extension, kSoundExtensions)) return std::unexpected(probe.error().text());

    const auto decoded = audio::decode_audio_file(path, audio::AudioLimits{});
    if (!decoded) return std::unexpected(join_media_errors(probe.error(), decoded.error()));
    // A reported rate of 0 becomes 1 so that the duration below has no zero denominator; 96000
    // frames at 48000 last two seconds.
    const std::uint32_t rate = decoded->sample_rate < 2 ? 1 : decoded->sample_rate;
    item.kind = document::MediaKind::Audio;
    item.audio_channels = static_cast<std::uint32_t>(decoded->channels);
    item.duration = base::Time::normalize(decoded->sound.frames(), rate);
    return item;
}

}  // namespace shell
