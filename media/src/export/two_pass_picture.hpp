#pragma once
// The picture input of a multi-pass export on FFmpeg: x264 or x265 encodes the whole export
// once for its statistics, dropping what it makes, then again from them into the file. The
// statistics live in a folder of their own beside the file, removed with this input.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "export/encoder_session.hpp"
#include "export/movie_file.hpp"
#include "export/pass_folder.hpp"
#include "ffmpeg/encoders.hpp"
#include "media/movie_writer_settings.hpp"

namespace media {

class TwoPassPicture final : public PictureInput, public PassingInput {
  public:
    // Opens the first pass's encoder, for settings that ffmpeg::can_encode_in_two_passes; the
    // statistics go into a new folder inside `beside`, the folder of the file.
    static std::expected<std::unique_ptr<TwoPassPicture>, base::MediaError> open(
        const MovieWriterSettings& settings, MovieFile& file, const std::filesystem::path& beside);

    bool is_ready() override { return true; }
    std::expected<void, base::MediaError> append(const std::uint8_t* bgra, std::uint64_t stride,
                                                 std::int64_t index) override;
    // After the last pass; before it, Encode "the encoder stopped".
    std::expected<void, base::MediaError> mark_finished() override;
    PassingInput* multiple_passes() override { return this; }

    std::expected<void, base::MediaError> respond_to_each_pass(PassSender sender) override;
    // Both passes cover the whole export; the last one begins the file.
    std::expected<std::optional<std::vector<PassRange>>, base::MediaError> current_pass() override;
    std::expected<void, base::MediaError> mark_current_pass_finished() override;

  private:
    enum class Pass : std::uint8_t { First, Last, End };

    TwoPassPicture(const MovieWriterSettings& settings, MovieFile& file, PassFolder folder)
        : settings_(settings), file_(file), folder_(std::move(folder)) {}
    std::expected<void, base::MediaError> open_encoder(ffmpeg::EncoderPass::Kind kind);

    const MovieWriterSettings& settings_;
    MovieFile& file_;
    PassFolder folder_;  // outlives the encoder, which writes into it until it closes
    std::unique_ptr<ffmpeg::VideoEncoder> encoder_;
    std::optional<PassSender> sender_;
    Pass pass_ = Pass::First;
};

}  // namespace media
