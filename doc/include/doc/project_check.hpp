#pragma once
// The check that a whole project keeps every document limit and consistency rule, run after
// reading and before every commit of an edit.

#include <expected>

#include "doc/document_error.hpp"
#include "doc/project.hpp"

namespace doc {

// Nothing, or the first failing check's error, records visited in stored order.
std::expected<void, DocumentError> validate_project(const Project& project);

}  // namespace doc
