#pragma once
// The error of every still-picture operation, and the failures of the image codecs it is made
// from.

#include <cstdint>
#include <string>
#include <string_view>

namespace media {

enum class PictureErrorKind : std::uint8_t {
    Unsupported = 0,  // "this kind of image is not supported"
    Damaged = 1,      // "the image is damaged: {}"
    TooLarge = 2,     // "the image is too large: {}", with a fixed reason
    WriteFailed = 3,  // "the image could not be written: {}"
    NoCodec = 4,      // "this computer cannot read or write {} images"
};

class PictureError {
public:
    static PictureError unsupported() { return {PictureErrorKind::Unsupported, {}}; }
    static PictureError damaged(std::string message) {
        return {PictureErrorKind::Damaged, std::move(message)};
    }
    static PictureError too_large(std::string_view reason) {
        return {PictureErrorKind::TooLarge, std::string(reason)};
    }
    static PictureError write_failed(std::string message) {
        return {PictureErrorKind::WriteFailed, std::move(message)};
    }
    static PictureError no_codec(std::string_view format) {
        return {PictureErrorKind::NoCodec, std::string(format)};
    }

    PictureErrorKind kind() const { return kind_; }
    // The payload: message, reason or format name; empty for Unsupported.
    const std::string& detail() const { return detail_; }

    friend bool operator==(const PictureError&, const PictureError&) = default;

private:
    PictureError(PictureErrorKind kind, std::string detail)
        : kind_(kind), detail_(std::move(detail)) {}

    PictureErrorKind kind_;
    std::string detail_;
};

// The text users read, the payload put into the kind's sentence unchanged.
std::string to_string(const PictureError& error);

// How an image codec failed.
enum class CodecFailure : std::uint8_t {
    Decoding,     // data that cannot be decoded
    Parameter,    // a wrong parameter
    Read,         // reading the input failed
    Encoding,     // a failure while encoding
    Limits,       // a size or memory limit, or memory the codec could not obtain
    Unsupported,  // a format, colour type or feature the codec does not support
};

struct CodecError {
    CodecFailure failure;
    std::string message;  // the codec's own words
};

// Damaged with the codec's message, WriteFailed for encoding, TooLarge "decoder limits" for
// limits, Unsupported for missing features.
PictureError map_decoder_error(const CodecError& error);

}  // namespace media
