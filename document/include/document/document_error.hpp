#pragma once
// The error of reading a project document and of the project check.

#include <string>

namespace document {

enum class DocumentErrorKind {
    // The document contradicts itself or holds values that cannot be used.
    Damaged,
    // The document is larger than the system accepts.
    Limit,
};

struct DocumentError {
    DocumentErrorKind kind;
    std::string text;

    static DocumentError damaged(std::string text) {
        return {DocumentErrorKind::Damaged, std::move(text)};
    }
    static DocumentError limit(std::string text) {
        return {DocumentErrorKind::Limit, std::move(text)};
    }

    // "damaged: " or "over a limit: " followed by the text.
    std::string display() const;

    friend bool operator==(const DocumentError&, const DocumentError&) = default;
};

}  // namespace document
