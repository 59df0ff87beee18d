#pragma once
// The check that a whole project keeps every document limit and consistency rule, run after
// reading and before every commit of an edit.

#include <expected>

#include "document/document_error.hpp"
#include "document/project.hpp"

namespace document {

// Nothing, or the first failing check's error, records visited in stored order.
std::expected<void, DocumentError> validate_project(const Project& project);

// The result of validate_project(project) for a project edited from `passed`, a project that
// passed it: records that `project` shares with `passed` are not looked at again, so the time
// taken grows with what the edit changed. When something fails, the whole check runs.
std::expected<void, DocumentError> validate_project_change(const Project& project,
                                                           const Project& passed);

}  // namespace document
