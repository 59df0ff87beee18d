/*
 * Turns each kind of update failure into one line of text. Unreadable, Network and File append
 * `detail`, and Status appends the HTTP status; the other kinds have fixed texts and ignore both
 * members.
 */
#include "updater/update_error.hpp"

namespace updater {

std::string UpdateError::text() const {
    switch (kind) {
        case Kind::Unreadable:
            return "the update information is not readable: " + detail;
        case Kind::UnknownKey:
            return "the update information is signed with a key this app does not know";
        case Kind::BadSignature:
            return "the update information's signature does not match";
        case Kind::WrongProduct:
            return "the update information is for another product";
        case Kind::NotHttps:
            return "an update file is not offered over HTTPS";
        case Kind::SizeMismatch:
            return "the download's size does not match the signed size";
        case Kind::ChecksumMismatch:
            return "the download's checksum does not match the signed checksum";
        case Kind::Status:
            return "the server answered " + std::to_string(status);
        case Kind::Network:
            return "network: " + detail;
        case Kind::File:
            return "file: " + detail;
        case Kind::Cancelled:
            return "cancelled";
    }
    // Reached only when kind holds a value outside the cases above; the text is then empty.
    return {};
}

}  // namespace updater
