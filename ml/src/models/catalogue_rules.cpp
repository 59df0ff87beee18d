#include "catalogue_rules.hpp"

#include <algorithm>
#include <string_view>

namespace ml::models::detail {
namespace {

constexpr std::uint64_t kMaxFileSize = 4'294'967'296;

bool is_lower_digit_dash(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool is_id(std::string_view id) {
    return !id.empty() && id.size() <= 48 && std::ranges::all_of(id, is_lower_digit_dash);
}

bool is_sha256(std::string_view digest) {
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return digest.size() == 64 && std::ranges::all_of(digest, hex);
}

std::unexpected<ModelError> refuse(std::string text) {
    return std::unexpected(ModelError(ModelError::Kind::Manifest, std::move(text)));
}

bool file_ok(const std::vector<ModelFile>& files, std::size_t index) {
    const ModelFile& file = files[index];
    if (!is_catalogue_name(file.name) || file.size < 1 || file.size > kMaxFileSize) return false;
    if (!is_sha256(file.sha256)) return false;
    if (file.archive_sha256 && !is_sha256(*file.archive_sha256)) return false;
    return std::none_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(index),
                        [&](const ModelFile& earlier) {
                            return earlier.name == file.name && earlier.platform == file.platform;
                        });
}

std::expected<void, ModelError> check_model(const Catalogue& catalogue, std::size_t index) {
    const Model& model = catalogue.model[index];
    const auto earlier = std::span(catalogue.model).first(index);
    if (std::ranges::any_of(
            earlier, [&](const Model& m) { return m.id == model.id || m.name == model.name; })) {
        return refuse(model.id + " twice");
    }
    if (!is_id(model.id) || !is_catalogue_name(model.name) || !is_catalogue_name(model.version)) {
        return refuse("names of " + model.id);
    }
    if (model.needs) {
        const Model* needed = find_model(catalogue.model, *model.needs);
        if (*model.needs == model.id || needed == nullptr || needed->needs) {
            return refuse(model.id + " needs " + *model.needs);
        }
    }
    if (model.file.empty() || model.file.size() > 16) return refuse("files of " + model.id);
    for (std::size_t i = 0; i < model.file.size(); ++i) {
        if (!file_ok(model.file, i)) return refuse(model.file[i].name + " in " + model.id);
    }
    return {};
}

}  // namespace

// Folder and file names: letters, digits, ".", "_" and "-", not beginning with ".", so no name
// can climb out of its folder or be hidden.
bool is_catalogue_name(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    };
    return !name.empty() && name.size() <= 96 && name.front() != '.' &&
           std::ranges::all_of(name, allowed);
}

std::expected<void, ModelError> check_catalogue_rules(const Catalogue& catalogue) {
    if (catalogue.format != 1) return refuse("format " + std::to_string(catalogue.format));
    const std::string_view url = catalogue.base_url;
    if (url.size() < 8 || !url.starts_with("https://") || url.ends_with('/')) {
        return refuse("base url " + std::string(url));
    }
    if (catalogue.model.empty() || catalogue.model.size() > 64) return refuse("model count");
    for (std::size_t i = 0; i < catalogue.model.size(); ++i) {
        if (auto checked = check_model(catalogue, i); !checked) return checked;
    }
    return {};
}

}  // namespace ml::models::detail
