/*
 * Builds small valid catalogues and writes any Catalogue as TOML for the parser under test. The
 * builders nest: test_catalogue() calls test_model(), which calls test_file(), and tests then
 * alter the result. catalogue_text() checks no rules, so a broken catalogue is written as it
 * stands and it is left to the parser to refuse it.
 */
#pragma once
// Test catalogues: a small valid catalogue and its TOML text.

#include <string>

#include "ml/models/catalogue.hpp"

namespace ml::models::testing {

// Makes a TOML basic string: a"b becomes "a\"b". A raw newline is not allowed in one, so it is
// written as backslash and n. A tab may stand as it is, but other control characters are not
// escaped.
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The order of lines matters: in TOML a key belongs to the last header above it, so the top-level
// keys come before the first [[model]], and a model's own keys before its [[model.file]] tables.
// Tests that expect line numbers depend on this layout too.
inline std::string catalogue_text(const Catalogue& catalogue) {
    std::string out = "format = " + std::to_string(catalogue.format) +
                      "\nbase_url = " + quoted(catalogue.base_url) + "\n";
    const auto line = [&](const char* key, const std::string& value) {
        out += std::string(key) + " = " + value + "\n";
    };
    for (const Model& m : catalogue.model) {
        out += "\n[[model]]\n";
        line("id", quoted(m.id));
        line("name", quoted(m.name));
        line("version", quoted(m.version));
        line("kind", quoted(std::string(model_kind_text(m.kind))));
        line("quality", std::to_string(m.quality));
        if (m.needs) out += "needs = " + quoted(*m.needs) + "\n";
        line("licence", quoted(m.licence));
        line("weights_licence", quoted(m.weights_licence));
        line("project", quoted(m.project));
        line("source", quoted(m.source));
        // Written out so that the parser meets an empty list instead of a missing key.
        if (m.file.empty()) line("file", "[]");
        for (const ModelFile& f : m.file) {
            out += "[[model.file]]\n";
            line("name", quoted(f.name));
            line("size", std::to_string(f.size));
            line("sha256", quoted(f.sha256));
            // Leaves an absent value out altogether, while a present but empty one is written as
            // "".
            const auto optional = [&](const char* key, const std::optional<std::string>& v) {
                if (v) line(key, quoted(*v));
            };
            optional("platform", f.platform);
            optional("upstream", f.upstream);
            optional("archive", f.archive);
            optional("archive_sha256", f.archive_sha256);
            optional("member", f.member);
        }
    }
    return out;
}

inline ModelFile test_file(std::string name, std::uint64_t size = 10) {
    // Filled by position, so it depends on the order of ModelFile's fields: name first, size
    // third, digest fourth. Sixty-four times 'a' is well-formed lower-case hex but the digest of
    // no particular file.
    return {std::move(name), std::nullopt, size, std::string(64, 'a'), {}, {}, {}, {}};
}

inline Model test_model(std::string id, std::string name) {
    Model model;
    model.id = std::move(id);
    model.name = std::move(name);
    model.version = "1";
    model.licence = "MIT";
    model.weights_licence = "MIT";
    model.project = "https://example.org/p";
    model.source = "s";
    model.file.push_back(test_file("f.bin"));
    return model;
}

// Tests index into this: 0 is speech-base, 1 is people, 2 is runtime. People needs runtime, which
// needs nothing.
inline Catalogue test_catalogue() {
    Catalogue catalogue;
    catalogue.base_url = "https://example.org/models";
    catalogue.model.push_back(test_model("speech-base", "whisper-base"));
    catalogue.model.push_back(test_model("people", "people-model"));
    catalogue.model.back().kind = ModelKind::People;
    catalogue.model.back().needs = "runtime";
    catalogue.model.push_back(test_model("runtime", "onnxruntime"));
    catalogue.model.back().kind = ModelKind::Runtime;
    return catalogue;
}

}  // namespace ml::models::testing
