// Reading a catalogue text into its records: the TOML syntax through toml++, then a strict
// record layer that refuses undeclared, missing, mistyped and out-of-range keys.

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <array>
#include <initializer_list>
#include <limits>

#include "catalogue_rules.hpp"
#include "ml/models/catalogue.hpp"

namespace ml::models {
namespace {

constexpr std::array<std::string_view, 6> kKindTexts{"speech",   "subject",   "people",
                                                     "language", "translate", "runtime"};

// "line L, column C: " of a place in the text.
std::string place(const toml::source_region& where) {
    return "line " + std::to_string(where.begin.line) + ", column " +
           std::to_string(where.begin.column) + ": ";
}

// Reads the keys of one table; the first failure is kept and every later read is skipped.
class RecordReader {
  public:
    RecordReader(const toml::table& table, std::string path, std::optional<std::string>& error)
        : table_(table), path_(std::move(path)), error_(error) {}

    void only(std::initializer_list<std::string_view> declared) {
        for (const auto& [key, node] : table_) {
            bool known = false;
            for (const std::string_view name : declared) known = known || key.str() == name;
            if (!known) fail(key.source(), key_path(key.str()), "unknown key");
        }
    }

    std::string text(std::string_view key) { return optional_text(key, true).value_or(""); }

    std::optional<std::string> optional_text(std::string_view key, bool required = false) {
        const toml::node* node = find(key, required);
        if (node == nullptr) return std::nullopt;
        if (const auto* value = node->as_string()) return value->get();
        fail(node->source(), key_path(key), "expected text");
        return std::nullopt;
    }

    std::int64_t integer(std::string_view key, std::int64_t low, std::int64_t high,
                         std::int64_t absent, bool required) {
        const toml::node* node = find(key, required);
        if (node == nullptr) return absent;
        const auto* value = node->as_integer();
        if (value == nullptr) {
            fail(node->source(), key_path(key), "expected an integer");
            return absent;
        }
        if (value->get() < low || value->get() > high) {
            fail(node->source(), key_path(key), "out of range");
            return absent;
        }
        return value->get();
    }

    ModelKind kind(std::string_view key) {
        const toml::node* node = find(key, true);
        if (node == nullptr) return ModelKind::Speech;
        if (const auto* value = node->as_string()) {
            for (std::size_t i = 0; i < kKindTexts.size(); ++i) {
                if (value->get() == kKindTexts[i]) return static_cast<ModelKind>(i);
            }
        }
        fail(node->source(), key_path(key), "not a model kind");
        return ModelKind::Speech;
    }

    // The tables of an array of tables, each with its key path.
    std::vector<std::pair<const toml::table*, std::string>> tables(std::string_view key) {
        std::vector<std::pair<const toml::table*, std::string>> out;
        const toml::node* node = find(key, true);
        if (node == nullptr) return out;
        const auto* array = node->as_array();
        if (array == nullptr || (!array->empty() && !array->is_array_of_tables())) {
            fail(node->source(), key_path(key), "expected an array of tables");
            return out;
        }
        for (std::size_t i = 0; i < array->size(); ++i) {
            out.emplace_back((*array)[i].as_table(), key_path(key) + "[" + std::to_string(i) + "]");
        }
        return out;
    }

    bool failed() const { return error_.has_value(); }

  private:
    const toml::node* find(std::string_view key, bool required) {
        if (failed()) return nullptr;
        const toml::node* node = table_.get(key);
        if (node == nullptr && required) fail(table_.source(), key_path(key), "missing");
        return node;
    }

    std::string key_path(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    void fail(const toml::source_region& where, const std::string& path, std::string_view what) {
        if (failed()) return;
        error_ = place(where) + path + ": " + std::string(what);
    }

    const toml::table& table_;
    std::string path_;
    std::optional<std::string>& error_;
};

ModelFile read_file(RecordReader& in) {
    in.only(
        {"name", "platform", "size", "sha256", "upstream", "archive", "archive_sha256", "member"});
    ModelFile file;
    file.name = in.text("name");
    file.platform = in.optional_text("platform");
    file.size = static_cast<std::uint64_t>(
        in.integer("size", 0, std::numeric_limits<std::int64_t>::max(), 0, true));
    file.sha256 = in.text("sha256");
    file.upstream = in.optional_text("upstream");
    file.archive = in.optional_text("archive");
    file.archive_sha256 = in.optional_text("archive_sha256");
    file.member = in.optional_text("member");
    return file;
}

Model read_model(RecordReader& in, std::optional<std::string>& error) {
    in.only({"id", "name", "version", "kind", "quality", "needs", "licence", "weights_licence",
             "project", "source", "file"});
    Model model;
    model.id = in.text("id");
    model.name = in.text("name");
    model.version = in.text("version");
    model.kind = in.kind("kind");
    model.quality = static_cast<std::uint8_t>(in.integer("quality", 0, 255, 0, false));
    model.needs = in.optional_text("needs");
    model.licence = in.text("licence");
    model.weights_licence = in.text("weights_licence");
    model.project = in.text("project");
    model.source = in.text("source");
    for (const auto& [table, path] : in.tables("file")) {
        RecordReader file_in(*table, path, error);
        model.file.push_back(read_file(file_in));
        if (file_in.failed()) break;
    }
    return model;
}

std::expected<Catalogue, std::string> read_catalogue(const toml::table& root) {
    std::optional<std::string> error;
    RecordReader in(root, "", error);
    in.only({"format", "base_url", "model"});
    Catalogue catalogue;
    catalogue.format = static_cast<std::uint32_t>(
        in.integer("format", 0, std::numeric_limits<std::uint32_t>::max(), 0, true));
    catalogue.base_url = in.text("base_url");
    for (const auto& [table, path] : in.tables("model")) {
        RecordReader model_in(*table, path, error);
        catalogue.model.push_back(read_model(model_in, error));
        if (model_in.failed()) break;
    }
    if (error) return std::unexpected(std::move(*error));
    return catalogue;
}

ModelError manifest_error(std::string text) {
    return ModelError(ModelError::Kind::Manifest, std::move(text));
}

}  // namespace

std::string_view model_kind_text(ModelKind kind) {
    return kKindTexts[static_cast<std::size_t>(kind)];
}

std::expected<Catalogue, ModelError> parse_model_catalogue(std::string_view text) {
    if (text.size() > kMaxCatalogueText) return std::unexpected(manifest_error("too large"));
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return std::unexpected(
            manifest_error(place(error.source()) + std::string(error.description())));
    }
    auto catalogue = read_catalogue(parsed.table());
    if (!catalogue) return std::unexpected(manifest_error(std::move(catalogue.error())));
    if (auto checked = detail::check_catalogue_rules(*catalogue); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    return std::move(*catalogue);
}

const Model* find_model(std::span<const Model> models, std::string_view id) {
    for (const Model& model : models) {
        if (model.id == id) return &model;
    }
    return nullptr;
}

}  // namespace ml::models
