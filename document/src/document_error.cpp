/*
 * Renders a document error as text; any kind but Damaged reads as a limit error.
 */
#include "document/document_error.hpp"

namespace document {

std::string DocumentError::display() const {
    return (kind == DocumentErrorKind::Damaged ? "damaged: " : "over a limit: ") + text;
}

}  // namespace document
