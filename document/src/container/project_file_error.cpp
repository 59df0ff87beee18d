/*
 * Turns the cause stored in a ProjectFileError into one line of English text by visiting the
 * variant with one overload per alternative.
 */
#include "document/container/project_file_error.hpp"

namespace document::container {
namespace {

// No generic overload exists, so an alternative added to the cause has to get its own text here
// before std::visit compiles.
struct Display {
    std::string operator()(const ProjectFileError::Io& e) const { return e.error.text(); }
    std::string operator()(const ProjectFileError::NotAContainer&) const {
        return "not a project file";
    }
    std::string operator()(const ProjectFileError::WrongFormat& e) const {
        // check_manifest supplies both names: the format text read from the manifest, then
        // kFormatName.
        return "a project file of " + e.found + ", not " + e.expected;
    }
    std::string operator()(const ProjectFileError::TooNew& e) const {
        return "needs a newer version (format " + std::to_string(e.needs) + ")";
    }
    std::string operator()(const ProjectFileError::Damaged& e) const {
        return "damaged: " + e.message;
    }
    std::string operator()(const ProjectFileError::Limit& e) const {
        return "over a limit: " + e.message;
    }
    std::string operator()(const ProjectFileError::Migration& e) const {
        return "could not upgrade from format " + std::to_string(e.from) + ": " + e.message;
    }
};

}  // namespace

std::string ProjectFileError::display() const {
    return std::visit(Display{}, cause);
}

}  // namespace document::container
