#include "ml/models/models_folder.hpp"

#include <string>
#include <system_error>

#include "base/app_identity.hpp"
#include "base/atomic_write.hpp"
#include "base/file_read.hpp"
#include "base/json_parse.hpp"

namespace ml::models {
namespace {

constexpr std::string_view kSettingsFile = "settings.json";
// A settings file is a few bytes; anything much larger is not ours.
constexpr std::uint64_t kSettingsLimit = 65'536;

}  // namespace

std::optional<std::filesystem::path> models_folder(
    const platform::sys::DataFolderEnvironment& environment, std::string_view bundle_id) {
    const std::size_t dot = bundle_id.rfind('.');
    const std::string_view prefix =
        dot == std::string_view::npos ? bundle_id : bundle_id.substr(0, dot);
    return platform::sys::data_folder(environment, std::string(prefix) + ".models");
}

std::optional<std::filesystem::path> models_folder() {
    return models_folder(platform::sys::read_data_folder_environment(),
                         base::app_identity().bundle_id);
}

bool read_models_gpu(const std::filesystem::path& folder) {
    const auto bytes = base::read_file_limited(folder / kSettingsFile, kSettingsLimit);
    if (!bytes) return true;
    const auto value = base::parse_json_value(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!value || value->as_object() == nullptr) return true;
    const base::JsonValue* gpu = value->as_object()->find("gpu");
    const bool* flag = gpu == nullptr ? nullptr : gpu->as_bool();
    return flag == nullptr || *flag;
}

void write_models_gpu(const std::filesystem::path& folder, bool gpu) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string_view text = gpu ? R"({"gpu":true})" : R"({"gpu":false})";
    (void)base::write_file_atomically(folder / kSettingsFile,
                                      [&](base::TempFile& file) { return file.write_all(text); });
}

}  // namespace ml::models
