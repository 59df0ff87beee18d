/*
 * Gives audio and media errors their two renderings: text() for a readable sentence and debug()
 * for the kind's name with its payload. Both look up a table by the numeric value of the kind,
 * then add what the payload holds: a detail string, an I/O error or, for media errors, a whole
 * audio error that renders itself.
 */
#include "base/media_error.hpp"

#include <array>

#include "base/utf8.hpp"

namespace base {
namespace {

struct KindText {
    const char* name;
    const char* prefix;  // null for kinds whose text has no detail
};

// Indexed by AudioErrorKind, so rows must stay in the order of its values. A kind with a null
// prefix also needs its own case in AudioError::text(), because the default case appends to the
// prefix.
constexpr std::array<KindText, 11> audio_kinds = {{
    {"Io", "file error: "},
    {"Unsupported", "not a supported audio format: "},
    {"Damaged", "damaged audio data: "},
    {"Limit", "over a limit: "},
    {"CodecUnavailable", "codec not available: "},
    {"Invalid", "invalid request: "},
    {"Device", "audio device: "},
    {"NoDevice", nullptr},
    {"PermissionDenied", nullptr},
    {"Encode", "encoder: "},
    {"Cancelled", nullptr},
}};

// Indexed by MediaErrorKind in the same way; Cancelled, the one row with a null prefix, is
// answered in MediaError::text() before the prefix is used.
constexpr std::array<KindText, 14> media_kinds = {{
    {"Io", "file error: "},
    {"Unsupported", "not a supported media format: "},
    {"Damaged", "damaged media data: "},
    {"Limit", "over a limit: "},
    {"CodecUnavailable", "the operating system has no codec for this: "},
    {"Invalid", "invalid request: "},
    {"Parse", "could not parse: "},
    {"Encode", "encoder: "},
    {"Decode", "decoder: "},
    {"Timeout", "took too long: "},
    {"Helper", "codec helper: "},
    {"Audio", "audio: "},
    {"Image", "image: "},
    {"Cancelled", nullptr},
}};

// A static string, so that detail_of can return a reference that stays valid when the payload
// holds no text.
const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

template <class Payload>
const std::string& detail_of(const Payload& payload) {
    const auto* text = std::get_if<std::string>(&payload);
    return text ? *text : empty_text();
}

}  // namespace

AudioError AudioError::with_detail(AudioErrorKind kind, std::string detail) {
    return AudioError(kind, std::move(detail));
}

const std::string& AudioError::detail() const { return detail_of(payload_); }

std::string AudioError::text() const {
    switch (kind_) {
        case AudioErrorKind::NoDevice: return "no audio device";
        case AudioErrorKind::PermissionDenied: return "access to the microphone was not allowed";
        case AudioErrorKind::Cancelled: return "cancelled";
        // Here the payload is an IoError, for which detail() would be empty.
        case AudioErrorKind::Io: return std::string("file error: ") + io_error()->text();
        default: return audio_kinds[static_cast<std::size_t>(kind_)].prefix + detail();
    }
}

std::string AudioError::debug() const {
    const std::string name = audio_kinds[static_cast<std::size_t>(kind_)].name;
    if (const auto* io = io_error()) return name + "(" + io->debug() + ")";
    // Tests the type of the payload, not its length, so an empty detail still prints its
    // parentheses while an error without payload prints the bare name.
    if (std::holds_alternative<std::string>(payload_)) return name + "(" + quote_text(detail()) + ")";
    return name;
}

MediaError MediaError::with_detail(MediaErrorKind kind, std::string detail) {
    return MediaError(kind, std::move(detail));
}

const std::string& MediaError::detail() const { return detail_of(payload_); }

std::string MediaError::text() const {
    const char* prefix = media_kinds[static_cast<std::size_t>(kind_)].prefix;
    if (kind_ == MediaErrorKind::Cancelled) return "cancelled";
    if (const auto* io = io_error()) return prefix + io->text();
    // Prefixes add up: kind Audio around an audio Device error with detail "busy" reads "audio:
    // audio device: busy".
    if (const auto* audio = audio_error()) return prefix + audio->text();
    return prefix + detail();
}

std::string MediaError::debug() const {
    const std::string name = media_kinds[static_cast<std::size_t>(kind_)].name;
    if (const auto* io = io_error()) return name + "(" + io->debug() + ")";
    if (const auto* audio = audio_error()) return name + "(" + audio->debug() + ")";
    if (std::holds_alternative<std::string>(payload_)) return name + "(" + quote_text(detail()) + ")";
    return name;
}

}  // namespace base
