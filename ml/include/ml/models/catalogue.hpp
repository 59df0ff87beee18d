#pragma once
// The catalogue of local models: its records, its reader and the built-in copy.
//
// The built-in catalogue (models/manifest.toml) is kept scrambled in the program, loaded and
// validated once on first use, and never changes afterwards: any thread may read it without a
// lock.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ml/models/model_error.hpp"

namespace ml::models {

enum class ModelKind : std::uint8_t { Speech, Subject, People, Language, Translate, Runtime };

// "speech", "subject", "people", "language", "translate" or "runtime".
std::string_view model_kind_text(ModelKind kind);

struct ModelFile {
    std::string name;                     // file name inside the model's version folder
    std::optional<std::string> platform;  // absent: every platform
    std::uint64_t size = 0;               // 1 to 4,294,967,296 bytes
    std::string sha256;                   // 64 lower-case hexadecimal digits
    std::optional<std::string> upstream;
    std::optional<std::string> archive;
    std::optional<std::string> archive_sha256;
    std::optional<std::string> member;

    friend bool operator==(const ModelFile&, const ModelFile&) = default;
};

struct Model {
    std::string id;       // 1 to 48 bytes of a-z, 0-9 and "-"
    std::string name;     // the model's folder in the models folder
    std::string version;  // the version folder inside it
    ModelKind kind = ModelKind::Speech;
    std::uint8_t quality = 0;
    std::optional<std::string> needs;  // id of a model this one cannot work without
    std::string licence;
    std::string weights_licence;
    std::string project;
    std::string source;
    std::vector<ModelFile> file;  // 1 to 16

    friend bool operator==(const Model&, const Model&) = default;
};

struct Catalogue {
    std::uint32_t format = 1;
    std::string base_url;      // "https://…", no final "/"
    std::vector<Model> model;  // 1 to 64, in document order

    friend bool operator==(const Catalogue&, const Catalogue&) = default;
};

// The largest catalogue text read.
inline constexpr std::size_t kMaxCatalogueText = 262'144;

// Reads and validates a catalogue text. Every failure is ModelError::Kind::Manifest: reader
// failures say "line L, column C: key.path: what", rule failures name the model ("names of
// speech-base").
std::expected<Catalogue, ModelError> parse_model_catalogue(std::string_view text);

// The first model with exactly this id, or null.
const Model* find_model(std::span<const Model> models, std::string_view id);

// The built-in catalogue, loaded on the first call from any thread. A built-in text that does
// not validate stops the process.
const Catalogue& model_catalogue();

// Loads a catalogue stored scrambled with `seed`: bytes that are not UTF-8 read as the empty
// text; a text that does not validate stops the process with "models/manifest.toml is checked
// by a test: " and the error's debug form.
Catalogue load_model_catalogue(std::span<const std::uint8_t> stored, std::uint64_t seed);

}  // namespace ml::models
