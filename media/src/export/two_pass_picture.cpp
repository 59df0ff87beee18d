/*
 * Runs the same frames through two encoders in turn, moving from First to Last to End as the
 * caller finishes the passes. The caller registers a sender, then for each signal asks for the
 * current pass, appends its frames and marks it finished. Finishing the first pass flushes its
 * encoder and opens the next before the signal goes out, so the caller never appends to a closed
 * one.
 */
#include "export/two_pass_picture.hpp"

namespace media {

using base::MediaError;

std::expected<std::unique_ptr<TwoPassPicture>, MediaError> TwoPassPicture::open(
    const MovieWriterSettings& settings, MovieFile& file, const std::filesystem::path& beside) {
    auto folder = PassFolder::create(beside);
    if (!folder) return std::unexpected(folder.error());
    std::unique_ptr<TwoPassPicture> input(new TwoPassPicture(settings, file, std::move(*folder)));
    if (auto opened = input->open_encoder(ffmpeg::EncoderPass::Kind::First); !opened)
        return std::unexpected(opened.error());
    return input;
}

std::expected<void, MediaError> TwoPassPicture::open_encoder(ffmpeg::EncoderPass::Kind kind) {
    // Read before the reset destroys the first encoder, so that the second one gets its stream; -1
    // means there was none.
    const int stream = encoder_ != nullptr ? encoder_->stream() : -1;
    encoder_.reset();  // the statistics are complete once the first encoder has closed
    auto encoder = ffmpeg::VideoEncoder::open(settings_, *file_.output,
                                              {kind, folder_.path() / "stats", stream});
    if (!encoder) return std::unexpected(encoder.error());
    encoder_ = std::move(*encoder);
    return {};
}

std::expected<void, MediaError> TwoPassPicture::append(const std::uint8_t* bgra,
                                                       std::uint64_t stride, std::int64_t index) {
    if (auto sent = encoder_->encode(bgra, stride, index); !sent) return sent;
    // First-pass frames are not counted, so 100 frames sent twice make 100 pictures.
    if (pass_ == Pass::Last) ++file_.pictures;
    return {};
}

std::expected<void, MediaError> TwoPassPicture::mark_finished() {
    if (pass_ == Pass::First) return std::unexpected(MediaError::encode("the encoder stopped"));
    auto flushed = encoder_->finish();
    // Set even when the flush failed; its error is still returned.
    file_.pictures_done = true;
    return flushed;
}

std::expected<void, MediaError> TwoPassPicture::respond_to_each_pass(PassSender sender) {
    sender_.emplace(std::move(sender));
    // open() has already made the first encoder, so its pass is ready at once.
    sender_->post();
    return {};
}

std::expected<std::optional<std::vector<PassRange>>, MediaError> TwoPassPicture::current_pass() {
    if (pass_ == Pass::End) return std::nullopt;
    if (pass_ == Pass::Last)
        if (auto begun = file_.begin(); !begun) return std::unexpected(begun.error());
    return std::vector<PassRange>{{base::Time{}, settings_.duration}};
}

std::expected<void, MediaError> TwoPassPicture::mark_current_pass_finished() {
    if (pass_ == Pass::First) {
        if (auto flushed = encoder_->finish(); !flushed) return flushed;
        if (auto opened = open_encoder(ffmpeg::EncoderPass::Kind::Last); !opened) return opened;
        pass_ = Pass::Last;
    } else {
        // This encoder is not flushed here; that is left to mark_finished(), once current_pass()
        // has returned no pass.
        pass_ = Pass::End;
    }
    sender_->post();
    return {};
}

}  // namespace media
