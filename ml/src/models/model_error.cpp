/*
 * Turns a ModelError into text in two forms: a sentence from display() and an escaped, code-like
 * form from debug(). Both look up the same row of a fixed table by the error's kind and combine it
 * with the stored text. For Cancelled the stored text is left out of both.
 */
#include "ml/models/model_error.hpp"

#include <array>
#include <string_view>

namespace ml::models {
namespace {

struct KindTexts {
    std::string_view name;
    std::string_view before;
    std::string_view after;
};

// Rows are found by position, so their order must match the values of ModelError::Kind; a kind
// added or moved there needs the same change here, or errors get another kind's words.
constexpr std::array<KindTexts, 10> kTexts{{
    {"Manifest", "the model list is damaged: ", ""},
    {"NotInstalled", "the model ", " is not downloaded"},
    {"NotForThisComputer", "the model ", " is not made for this computer"},
    {"Download", "download: ", ""},
    {"Damaged", "the model file ", " does not match its checksum"},
    {"Io", "file: ", ""},
    {"Cancelled", "cancelled", ""},
    {"Model", "the model could not run: ", ""},
    {"Input", "the input is not usable: ", ""},
    {"Unavailable", "not available here: ", ""},
}};

const KindTexts& texts_of(ModelError::Kind kind) {
    return kTexts[static_cast<std::size_t>(kind)];
}

void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u{";
                    if (byte >= 0x10) out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                    out += '}';
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace

std::string ModelError::display() const {
    const KindTexts& t = texts_of(kind_);
    if (kind_ == Kind::Cancelled) return std::string(t.before);
    return std::string(t.before) + text_ + std::string(t.after);
}

std::string ModelError::debug() const {
    std::string out(texts_of(kind_).name);
    if (kind_ == Kind::Cancelled) return out;
    out += "(\"";
    append_escaped(out, text_);
    out += "\")";
    return out;
}

}  // namespace ml::models
