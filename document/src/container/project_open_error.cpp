/*
 * Reduces the errors of opening a project to the few kinds a user is told about and gives each its
 * interface text. classify_project_open_error takes the errors of the container and its parts,
 * refused_document_error those of the model built from them. Causes reported as damaged leave
 * their detail in the log, because the message for that kind does not show it.
 */
#include "document/container/project_open_error.hpp"

#include "base/log.hpp"
#include "project_texts.hpp"

namespace document::container {
namespace {

using Kind = DocumentOpenError::Kind;

DocumentOpenError refused(const ProjectFileError& error) {
    base::log_record(spdlog::level::info, "vantor_app::document",
                     "a project was refused: " + error.display());
    return {Kind::Damaged, {}};
}

// Keeps the whole error beside the visited alternative, because refused logs display(), which
// belongs to ProjectFileError. The reference has to stay valid during the visit.
struct Classify {
    const ProjectFileError& error;
    DocumentOpenError operator()(const ProjectFileError::Io& io) const {
        // The one case that fills in a reason, which message() then shows.
        return {Kind::Unreadable, io.error.text()};
    }
    DocumentOpenError operator()(const ProjectFileError::NotAContainer&) const {
        return refused(error);
    }
    DocumentOpenError operator()(const ProjectFileError::WrongFormat&) const {
        return {Kind::OtherApp, {}};
    }
    DocumentOpenError operator()(const ProjectFileError::TooNew&) const {
        return {Kind::Newer, {}};
    }
    DocumentOpenError operator()(const ProjectFileError::Damaged&) const { return refused(error); }
    DocumentOpenError operator()(const ProjectFileError::Limit&) const {
        return {Kind::TooLarge, {}};
    }
    DocumentOpenError operator()(const ProjectFileError::Migration&) const {
        return refused(error);
    }
};

}  // namespace

std::string DocumentOpenError::message() const {
    switch (kind) {
        case Kind::Damaged:
            return std::string(project_texts(ProjectText::open_damaged));
        case Kind::Newer:
            return std::string(project_texts(ProjectText::open_newer));
        case Kind::OtherApp:
            return std::string(project_texts(ProjectText::open_other_app));
        case Kind::TooLarge:
            return std::string(project_texts(ProjectText::open_too_large));
        // Leaves the switch to share the text for damaged projects, with the reason added in
        // brackets.
        case Kind::Unreadable:
            break;
    }
    return std::string(project_texts(ProjectText::open_damaged)) + " (" + reason + ")";
}

DocumentOpenError classify_project_open_error(ProjectFileError error) {
    return std::visit(Classify{error}, error.cause);
}

DocumentOpenError refused_document_error(const DocumentError& error) {
    base::log_record(spdlog::level::info, "vantor_app::document",
                     "a project does not hold together: " + error.display());
    // Hitting a limit of the model reads as too large to the user, just like a container limit.
    return {error.kind == DocumentErrorKind::Limit ? Kind::TooLarge : Kind::Damaged, {}};
}

}  // namespace document::container
