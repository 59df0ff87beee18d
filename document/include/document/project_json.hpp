#pragma once
// The project's "document.json" value: reading with its checks and repairs, writing, and the
// upgrade of documents of the first container format.

#include <expected>
#include <string>

#include "base/json_value.hpp"
#include "document/document_error.hpp"
#include "document/project.hpp"

namespace document {

// Reads a whole document: the timeline with every media item and sequence, the sequence in
// view, the bins (repaired: unknown and repeated neighbouring media ids dropped, names held to
// 1000 characters), the identifier counter raised to the largest id in use, every title brought
// up to date, then the project check. The first failure is the result; `document` is not
// changed.
std::expected<Project, DocumentError> read_project(const base::JsonValue& document);

// The document object: the project's extras, then "timeline", "active" and "bins". Fails with
// the media item writer's text when a media path is not valid text.
std::expected<base::JsonValue, std::string> write_project_value(const Project& project);

// A first-format document (the timeline's keys at the top level) in the current layout:
// {"timeline": old document, "active": id of its first sequence, "bins": []}. Fails with "the
// project has no sequence".
std::expected<base::JsonValue, std::string> upgrade_document_v1(const base::JsonValue& document);

}  // namespace document
