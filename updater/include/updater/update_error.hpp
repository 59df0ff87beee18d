#pragma once
// The failures of the update feed and of downloads, with their display texts.

#include <cstdint>
#include <string>

namespace updater {

struct UpdateError {
    enum class Kind : std::uint8_t {
        Unreadable,        // "the update information is not readable: {detail}"
        UnknownKey,        // "the update information is signed with a key this app does not know"
        BadSignature,      // "the update information's signature does not match"
        WrongProduct,      // "the update information is for another product"
        NotHttps,          // "an update file is not offered over HTTPS"
        SizeMismatch,      // "the download's size does not match the signed size"
        ChecksumMismatch,  // "the download's checksum does not match the signed checksum"
        Status,            // "the server answered {status}"
        Network,           // "network: {detail}"
        File,              // "file: {detail}"
        Cancelled,         // "cancelled"
    };

    Kind kind = Kind::Unreadable;
    std::string detail;        // Unreadable, Network and File
    std::uint16_t status = 0;  // Status

    static UpdateError unreadable(std::string detail) {
        return {Kind::Unreadable, std::move(detail), 0};
    }
    static UpdateError network(std::string detail) { return {Kind::Network, std::move(detail), 0}; }
    static UpdateError file(std::string detail) { return {Kind::File, std::move(detail), 0}; }
    static UpdateError http_status(std::uint16_t code) { return {Kind::Status, {}, code}; }
    static UpdateError of(Kind kind) { return {kind, {}, 0}; }

    std::string text() const;
    bool operator==(const UpdateError&) const = default;
};

}  // namespace updater
