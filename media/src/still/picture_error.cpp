/*
 * Turns picture errors into sentences for the user, and codec failures into picture errors. Every
 * codec failure passes through map_decoder_error, which decides whether its message survives as
 * the detail.
 */
#include "media/still/picture_error.hpp"

namespace media {

std::string to_string(const PictureError& error) {
    switch (error.kind()) {
        case PictureErrorKind::Unsupported:
            return "this kind of image is not supported";
        case PictureErrorKind::Damaged:
            return "the image is damaged: " + error.detail();
        case PictureErrorKind::TooLarge:
            return "the image is too large: " + error.detail();
        case PictureErrorKind::WriteFailed:
            return "the image could not be written: " + error.detail();
        // The detail is placed in the middle of the sentence, so it must be a format name such as
        // HEIF.
        case PictureErrorKind::NoCodec:
            return "this computer cannot read or write " + error.detail() + " images";
    }
    return {};
}

PictureError map_decoder_error(const CodecError& error) {
    switch (error.failure) {
        case CodecFailure::Decoding:
        case CodecFailure::Parameter:
        case CodecFailure::Read:
            return PictureError::damaged(error.message);
        case CodecFailure::Encoding:
            return PictureError::write_failed(error.message);
        case CodecFailure::Limits:
            // The library's own message is replaced by a fixed text here, and dropped for
            // unsupported files.
            return PictureError::too_large("decoder limits");
        case CodecFailure::Unsupported:
            return PictureError::unsupported();
    }
    // A value outside the enumerators counts as unsupported.
    return PictureError::unsupported();
}

}  // namespace media
