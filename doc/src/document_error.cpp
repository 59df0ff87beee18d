/*
 * Prefixes an error's text with its kind; every kind but Damaged reads as over a limit.
 */
#include "doc/document_error.hpp"

namespace doc {

std::string DocumentError::display() const {
    return (kind == DocumentErrorKind::Damaged ? "damaged: " : "over a limit: ") + text;
}

}  // namespace doc
