/*
 * Answers whether a model is installed and gives the file paths for running it, taking into
 * account the model it needs. is_model_installed looks only at presence and size, while
 * model_paths_for_use goes through resolve_model_files and so may hash whole files. When that
 * finds a damaged file, the model's folder is deleted and the requested id goes into a
 * process-wide set, from which take_damaged_model later takes it. The overloads without a folder
 * use models_folder() and model_catalogue().
 */
#include "ml/models/model_use.hpp"

#include <mutex>
#include <set>
#include <string>

#include "base/log.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/models_folder.hpp"

namespace ml::models {
namespace {

struct DamagedModels {
    std::mutex lock;
    std::set<std::string, std::less<>> ids;
};

DamagedModels& damaged_models() {
    static DamagedModels models;
    return models;
}

// True also for a model with no files for this platform, so is_model_installed asks
// model_is_available_here first.
bool files_present(const std::filesystem::path& folder, const Model& model) {
    for (const ModelFile* file : model_files_here(model)) {
        if (!model_file_present(folder, model, *file)) return false;
    }
    return true;
}

// A Damaged result removes the resolved model's folder and notes the requested id; the result
// itself passes on unchanged.
std::expected<std::vector<std::filesystem::path>, ModelError> drop_damaged_model(
    std::expected<std::vector<std::filesystem::path>, ModelError> resolved,
    const std::filesystem::path& folder, const Model& model, std::string_view requested_id) {
    if (resolved || resolved.error().kind() != ModelError::Kind::Damaged) return resolved;
    base::log_record(spdlog::level::warn, "shell::ml",
                     model.id + ": " + resolved.error().display() + "; removed");
    (void)delete_model_folder(folder, model.name);
    DamagedModels& damaged = damaged_models();
    const std::lock_guard guard(damaged.lock);
    // When model "a" needs "b" and "b" is damaged, the folder of "b" goes but "a" is noted, since
    // that is the id the caller asked for.
    damaged.ids.emplace(requested_id);
    return resolved;
}

}  // namespace

bool is_model_installed(const std::filesystem::path& folder, const Catalogue& catalogue,
                        std::string_view id) {
    const Model* model = find_model(catalogue.model, id);
    if (model == nullptr || !model_is_available_here(*model, catalogue.model)) return false;
    if (!files_present(folder, *model)) return false;
    if (!model->needs) return true;
    const Model* needed = find_model(catalogue.model, *model->needs);
    return needed != nullptr && files_present(folder, *needed);
}

bool is_model_installed(std::string_view id) {
    const auto folder = models_folder();
    return folder && is_model_installed(*folder, model_catalogue(), id);
}

std::expected<std::vector<std::filesystem::path>, ModelError> model_paths_for_use(
    const std::filesystem::path& folder, const Catalogue& catalogue, std::string_view id) {
    const Model* model = find_model(catalogue.model, id);
    if (model == nullptr)
        return std::unexpected(ModelError(ModelError::Kind::NotInstalled, std::string(id)));
    auto paths = drop_damaged_model(resolve_model_files(folder, *model), folder, *model, id);
    if (!paths || !model->needs) return paths;
    const Model* needed = find_model(catalogue.model, *model->needs);
    if (needed == nullptr) return paths;
    auto needed_paths =
        drop_damaged_model(resolve_model_files(folder, *needed), folder, *needed, id);
    if (!needed_paths) return std::unexpected(std::move(needed_paths.error()));
    // Only the first file of the needed model is added, after the model's own: two own files and a
    // needed model with three give three paths.
    if (!needed_paths->empty()) paths->push_back(std::move(needed_paths->front()));
    return paths;
}

std::expected<std::vector<std::filesystem::path>, ModelError> model_paths_for_use(
    std::string_view id) {
    const auto folder = models_folder();
    if (!folder)
        return std::unexpected(ModelError(ModelError::Kind::Unavailable, "no data folder"));
    return model_paths_for_use(*folder, model_catalogue(), id);
}

// Reading clears the note, so a second call returns false until damage is found again; several
// findings before one call count once.
bool take_damaged_model(std::string_view id) {
    DamagedModels& damaged = damaged_models();
    const std::lock_guard guard(damaged.lock);
    const auto found = damaged.ids.find(id);
    if (found == damaged.ids.end()) return false;
    damaged.ids.erase(found);
    return true;
}

}  // namespace ml::models
