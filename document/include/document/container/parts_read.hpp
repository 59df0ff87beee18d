#pragma once
// Turning the raw entries of a container or journal into the file data of one project, checked
// against the manifest: format, versions, the document, every listed part and chunk.

#include <expected>

#include "document/container/container_read.hpp"
#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"

namespace document::container {

// NotAContainer when the mimetype is missing, not UTF-8, shorter than 24 bytes or not
// "application/x-suite-" ... "+zip"; WrongFormat when the name between is not "vantor".
std::expected<void, ProjectFileError> check_mimetype(const std::optional<Bytes>& mimetype);

// The file data of `entries` (consumed), or the first failure, in this order:
// - the mimetype (`check_mimetype`), when `with_mimetype` (containers; journals have none);
// - the manifest: Damaged "no manifest", "manifest: {reason at line, column}"; then the
//   manifest's format and versions (check_manifest);
// - the document: Damaged "no document", then read_project_json for "document" (Damaged
//   "document: {reason}", Limit when too dense or too large to parse); a format-1 document may
//   nest one level less than others, so that its upgraded form nests no deeper than they;
// - each part the manifest lists, by name: Damaged "part {} is missing", then read_project_json
//   for "part {}";
// - each chunk the manifest lists, by key: Damaged "chunk id {quoted key}", "chunk {} is
//   missing", "chunk {} is not what the manifest says" (kind or size), "chunk {} does not match
//   its content" (BLAKE3);
// - a format-1 document is upgraded: Migration from 1 when that fails.
// Unlisted parts and chunks are dropped unread; the thumbnail is kept only when the manifest
// names one; Other entries become the carried entries.
std::expected<ProjectFileData, ProjectFileError> read_project_parts(ContainerEntries entries,
                                                                    bool with_mimetype);

}  // namespace document::container
