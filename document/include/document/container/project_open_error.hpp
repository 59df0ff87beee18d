#pragma once
// What the user is told when a project or a recovered journal cannot be opened, and how the
// technical failure is turned into it.

#include <string>

#include "document/container/project_file_error.hpp"
#include "document/document_error.hpp"

namespace document::container {

struct DocumentOpenError {
    enum class Kind {
        Damaged,     // not a project, or its content is broken
        Newer,       // needs a newer reader
        OtherApp,    // a container of another format
        TooLarge,    // breaks a size limit
        Unreadable,  // the system's error, kept in `reason`
    };

    Kind kind = Kind::Damaged;
    std::string reason;

    // The sentence in the interface language of the moment; Unreadable is the Damaged
    // sentence, a space and the reason in parentheses.
    std::string message() const;

    friend bool operator==(const DocumentOpenError&, const DocumentOpenError&) = default;
};

// Io: Unreadable with the error's text; NotAContainer, Damaged, Migration: Damaged, logged as
// "a project was refused: {display}" under vantor_app::document at info level; WrongFormat:
// OtherApp; TooNew: Newer; Limit: TooLarge.
DocumentOpenError classify_project_open_error(ProjectFileError error);

// A document that the model refused, logged with its display text as "a project does not hold
// together: {}" under vantor_app::document at info level: TooLarge for one of the model's limits,
// else Damaged.
DocumentOpenError refused_document_error(const DocumentError& error);

}  // namespace document::container
