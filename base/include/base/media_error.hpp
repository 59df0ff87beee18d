#pragma once
// The error of media input and output, shared by both executables, and the audio error it nests.

#include <string>
#include <variant>

#include "base/io_error.hpp"

namespace base {

enum class AudioErrorKind {
    Io,
    Unsupported,
    Damaged,
    Limit,
    CodecUnavailable,
    Invalid,
    Device,
    NoDevice,
    PermissionDenied,
    Encode,
    Cancelled,
};

class AudioError {
public:
    static AudioError io(IoError error) { return AudioError(AudioErrorKind::Io, std::move(error)); }
    // Every kind that carries a detail text.
    static AudioError with_detail(AudioErrorKind kind, std::string detail);
    static AudioError no_device() { return AudioError(AudioErrorKind::NoDevice, {}); }
    static AudioError permission_denied() {
        return AudioError(AudioErrorKind::PermissionDenied, {});
    }
    static AudioError cancelled() { return AudioError(AudioErrorKind::Cancelled, {}); }

    AudioErrorKind kind() const { return kind_; }
    // The detail text, empty for the kinds without one.
    const std::string& detail() const;
    // The I/O error of the Io kind, else null.
    const IoError* io_error() const { return std::get_if<IoError>(&payload_); }

    std::string text() const;
    std::string debug() const;

    friend bool operator==(const AudioError&, const AudioError&) = default;

private:
    using Payload = std::variant<std::monostate, std::string, IoError>;
    AudioError(AudioErrorKind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    AudioErrorKind kind_;
    Payload payload_;
};

enum class MediaErrorKind {
    Io,
    Unsupported,
    Damaged,
    Limit,
    CodecUnavailable,
    Invalid,
    Parse,
    Encode,
    Decode,
    Timeout,
    Helper,
    Audio,
    Image,
    Cancelled,
};

class MediaError {
public:
    static MediaError io(IoError error) { return MediaError(MediaErrorKind::Io, std::move(error)); }
    static MediaError audio(AudioError error) {
        return MediaError(MediaErrorKind::Audio, std::move(error));
    }
    static MediaError cancelled() { return MediaError(MediaErrorKind::Cancelled, {}); }
    // Every kind that carries a detail text.
    static MediaError with_detail(MediaErrorKind kind, std::string detail);

    static MediaError unsupported(std::string d) { return with_detail(MediaErrorKind::Unsupported, std::move(d)); }
    static MediaError damaged(std::string d) { return with_detail(MediaErrorKind::Damaged, std::move(d)); }
    static MediaError limit(std::string d) { return with_detail(MediaErrorKind::Limit, std::move(d)); }
    static MediaError codec_unavailable(std::string d) { return with_detail(MediaErrorKind::CodecUnavailable, std::move(d)); }
    static MediaError invalid(std::string d) { return with_detail(MediaErrorKind::Invalid, std::move(d)); }
    static MediaError parse(std::string d) { return with_detail(MediaErrorKind::Parse, std::move(d)); }
    static MediaError encode(std::string d) { return with_detail(MediaErrorKind::Encode, std::move(d)); }
    static MediaError decode(std::string d) { return with_detail(MediaErrorKind::Decode, std::move(d)); }
    static MediaError timeout(std::string d) { return with_detail(MediaErrorKind::Timeout, std::move(d)); }
    static MediaError helper(std::string d) { return with_detail(MediaErrorKind::Helper, std::move(d)); }
    static MediaError image(std::string d) { return with_detail(MediaErrorKind::Image, std::move(d)); }

    MediaError(IoError error) : MediaError(io(std::move(error))) {}  // NOLINT: plain I/O failures convert

    MediaErrorKind kind() const { return kind_; }
    // The detail text, empty for Io, Audio and Cancelled.
    const std::string& detail() const;
    // The cause chain: the I/O error of Io and the audio error of Audio, else null.
    const IoError* io_error() const { return std::get_if<IoError>(&payload_); }
    const AudioError* audio_error() const { return std::get_if<AudioError>(&payload_); }

    // The display text users read: "kind prefix: detail".
    std::string text() const;
    // The kind's name with the payload in parentheses, for logs and assertions.
    std::string debug() const;

    friend bool operator==(const MediaError&, const MediaError&) = default;

private:
    using Payload = std::variant<std::monostate, std::string, IoError, AudioError>;
    MediaError(MediaErrorKind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    MediaErrorKind kind_;
    Payload payload_;
};

}  // namespace base
