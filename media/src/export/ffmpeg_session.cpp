/*
 * Builds the FFmpeg session of an export: it creates the output, opens the picture and sound
 * encoders on it, and wraps them as the inputs that the writer drives. The inputs share one
 * MovieFile, through which the picture side publishes its progress and the sound side decides
 * whether it may go on. Both encoders are opened before `start`, because the header is written
 * only once every stream is there.
 */
#include "export/ffmpeg_session.hpp"

#include "export/movie_file.hpp"
#include "export/two_pass_picture.hpp"
#include "ffmpeg/encoders.hpp"

namespace media {
namespace {

using base::MediaError;

// Sound runs at most this far ahead of the pictures, so the muxer need not hold much of it.
constexpr double sound_lead_seconds = 0.5;

// Encodes each frame as it arrives and counts it in the shared file, which is what lets the sound
// advance.
class OnePassPicture final : public PictureInput {
  public:
    OnePassPicture(std::unique_ptr<ffmpeg::VideoEncoder> encoder, MovieFile& file)
        : encoder_(std::move(encoder)), file_(file) {}

    bool is_ready() override { return true; }
    std::expected<void, MediaError> append(const std::uint8_t* bgra, std::uint64_t stride,
                                           std::int64_t index) override {
        // A frame that failed to encode is not counted, so the sound gets no extra lead from it.
        if (auto sent = encoder_->encode(bgra, stride, index); !sent) return sent;
        ++file_.pictures;
        return {};
    }
    std::expected<void, MediaError> mark_finished() override {
        auto flushed = encoder_->finish();
        // Set even when the flush fails; from here on the sound is no longer held back by the
        // pictures.
        file_.pictures_done = true;
        return flushed;
    }

  private:
    std::unique_ptr<ffmpeg::VideoEncoder> encoder_;
    MovieFile& file_;
};

// Meters the sound against the pictures through `is_ready`; `append` itself does not enforce the
// limit.
class FfmpegSound final : public SoundInput {
  public:
    FfmpegSound(std::unique_ptr<ffmpeg::SoundEncoder> encoder, const MovieWriterSettings& s,
                const MovieFile& file)
        : encoder_(std::move(encoder)), s_(s), file_(file) {}

    bool is_ready() override {
        // No packet may go in before the header, and a two-pass picture delays that until its last
        // pass.
        if (!file_.started) return false;
        if (file_.pictures_done) return true;
        // Frames in the file, as seconds. After 60 frames at 30/1 this is 2.0, so at 48000 Hz
        // sound is taken until more than 120000 sample frames (2.5 s) have been appended.
        const double pictures =
            double(file_.pictures) * double(s_.frame_rate.den) / double(s_.frame_rate.num);
        return double(appended_) / double(s_.sample_rate) <= pictures + sound_lead_seconds;
    }
    std::expected<void, MediaError> append(std::span<const float> samples) override {
        if (auto sent = encoder_->encode(samples); !sent) return sent;
        // The samples are interleaved, so the count is divided by the channels to get sample
        // frames.
        appended_ += samples.size() / s_.channels;
        return {};
    }
    std::expected<void, MediaError> mark_finished() override { return encoder_->finish(); }

  private:
    std::unique_ptr<ffmpeg::SoundEncoder> encoder_;
    // Held by reference, so the caller's settings must outlive the session.
    const MovieWriterSettings& s_;
    const MovieFile& file_;
    std::uint64_t appended_ = 0;
};

class FfmpegSession final : public EncoderSession {
  public:
    PictureInput* picture() override { return picture_input.get(); }
    SoundInput* sound() override { return sound_input.get(); }
    // A two-pass picture writes the header when its last pass begins.
    std::expected<void, MediaError> start() override {
        // Starting the file here would let sound in before the last pass; `MovieFile::begin` is
        // left to the picture input.
        if (picture_input != nullptr && picture_input->multiple_passes() != nullptr) return {};
        return file.begin();
    }
    std::expected<void, MediaError> finish() override { return file.output->finish(); }

    MovieFile file;  // first, so that the inputs go before it
    std::unique_ptr<PictureInput> picture_input;
    std::unique_ptr<FfmpegSound> sound_input;
};

}  // namespace

std::expected<std::unique_ptr<EncoderSession>, MediaError> open_ffmpeg_session(
    const std::filesystem::path& path, const MovieWriterSettings& s, bool with_frames,
    bool with_sound) {
    auto output = ffmpeg::Output::create(path, s.container);
    if (!output) return std::unexpected(output.error());
    auto session = std::make_unique<FfmpegSession>();
    MovieFile& file = session->file;
    file.output = std::move(*output);
    file.faststart = s.optimize_for_network;
    if (s.video != VideoMode::None) {
        // The default of true stands for an absent picture track, which lets a sound-only export
        // run without waiting.
        file.pictures_done = false;
        // When any of the three conditions fails, the export falls back to one pass instead of
        // failing.
        if (s.multi_pass && with_frames && ffmpeg::can_encode_in_two_passes(s)) {
            auto picture = TwoPassPicture::open(s, file, path.parent_path());
            if (!picture) return std::unexpected(picture.error());
            session->picture_input = std::move(*picture);
        } else {
            auto encoder = ffmpeg::VideoEncoder::open(s, *file.output);
            if (!encoder) return std::unexpected(encoder.error());
            session->picture_input = std::make_unique<OnePassPicture>(std::move(*encoder), file);
        }
    }
    // Both the caller's sound source and sound in the settings are needed; otherwise `sound()`
    // gives null.
    if (with_sound && s.sound) {
        if (s.channels > 2)
            return std::unexpected(
                MediaError::invalid("more than two sound channels cannot be exported yet"));
        auto encoder = ffmpeg::SoundEncoder::open(s, *file.output);
        if (!encoder) return std::unexpected(encoder.error());
        session->sound_input = std::make_unique<FfmpegSound>(std::move(*encoder), s, file);
    }
    return session;
}

}  // namespace media
