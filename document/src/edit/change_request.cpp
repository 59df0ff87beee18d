/*
 * Builds a change request with its own copy of the document name, so the caller's view may expire.
 */
#include "document/edit/change_request.hpp"

namespace document::edit {

ChangeRequest ChangeRequest::make(std::string summary, std::string_view document_name) {
    ChangeRequest request;
    request.summary = std::move(summary);
    request.document_name = std::string(document_name);
    return request;
}

}  // namespace document::edit
