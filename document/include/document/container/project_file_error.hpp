#pragma once
// The error of every project-file operation: writing, reading, assembling, autosave.

#include <cstdint>
#include <string>
#include <variant>

#include "base/io_error.hpp"

namespace document::container {

struct ProjectFileError {
    // An operating-system error, shown as its own text.
    struct Io {
        base::IoError error;
        friend bool operator==(const Io&, const Io&) = default;
    };
    // "not a project file"
    struct NotAContainer {
        friend bool operator==(const NotAContainer&, const NotAContainer&) = default;
    };
    // "a project file of {found}, not {expected}"
    struct WrongFormat {
        std::string found;
        std::string expected;
        friend bool operator==(const WrongFormat&, const WrongFormat&) = default;
    };
    // "needs a newer version (format {needs})"
    struct TooNew {
        std::uint32_t needs;
        friend bool operator==(const TooNew&, const TooNew&) = default;
    };
    // "damaged: {message}"
    struct Damaged {
        std::string message;
        friend bool operator==(const Damaged&, const Damaged&) = default;
    };
    // "over a limit: {message}"
    struct Limit {
        std::string message;
        friend bool operator==(const Limit&, const Limit&) = default;
    };
    // "could not upgrade from format {from}: {message}"
    struct Migration {
        std::uint32_t from;
        std::string message;
        friend bool operator==(const Migration&, const Migration&) = default;
    };

    std::variant<Io, NotAContainer, WrongFormat, TooNew, Damaged, Limit, Migration> cause;

    static ProjectFileError damaged(std::string message) { return {Damaged{std::move(message)}}; }
    static ProjectFileError limit(std::string message) { return {Limit{std::move(message)}}; }

    // The text the program shows or logs.
    std::string display() const;

    friend bool operator==(const ProjectFileError&, const ProjectFileError&) = default;
};

}  // namespace document::container
