#include "ml/people/people_masks.hpp"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <utility>

#include "ml/models/catalogue.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "ml/people/people_session.hpp"

namespace ml::people {

namespace {

using models::ModelError;

constexpr std::string_view kModelId = "people";
constexpr std::string_view kTarget = "vantor_app::cutout";

// The catalogue digest of the runtime library the people model needs, for this computer.
std::optional<std::string> runtime_digest() {
    const models::Catalogue& catalogue = models::model_catalogue();
    const models::Model* people = models::find_model(catalogue.model, kModelId);
    if (!people || !people->needs) return std::nullopt;
    const models::Model* runtime = models::find_model(catalogue.model, *people->needs);
    if (!runtime) return std::nullopt;
    const auto files = models::model_files_here(*runtime);
    if (files.empty()) return std::nullopt;
    return files.front()->sha256;
}

std::expected<std::optional<PeopleModelFiles>, ModelError> store_files() {
    auto paths = models::model_paths_for_use(kModelId);
    if (!paths) return std::unexpected(std::move(paths.error()));
    if (paths->empty()) return std::nullopt;
    PeopleModelFiles files{paths->front(), std::nullopt};
    if (const char* override_path = std::getenv("ORT_DYLIB_PATH"); override_path && *override_path)
        files.runtime = RuntimeLibrary{override_path, std::nullopt};
    else if (paths->size() > 1)
        files.runtime = RuntimeLibrary{paths->back(), runtime_digest()};
    return files;
}

}  // namespace

MaskCache& people_mask_cache() {
    static MaskCache cache(kMaskCacheBudget);
    return cache;
}

PeopleLookup installed_people_model() {
    return {[] { return models::is_model_installed(kModelId); }, store_files};
}

std::shared_ptr<PeopleMasks> people_masks() {
    static const auto masks = std::make_shared<PeopleMasks>();
    return masks;
}

void prepare_people_model() {
    static std::atomic<bool> running{false};
    if (running.exchange(true)) return;
    std::thread([] {
        if (models::is_model_installed(kModelId)) (void)models::model_paths_for_use(kModelId);
        running = false;
    }).detach();
}

PeopleMasks::PeopleMasks(PeopleLookup lookup, MaskCache& cache,
                         std::function<LogLimit::Clock::time_point()> clock)
    : lookup_(std::move(lookup)), cache_(cache), clock_(std::move(clock)) {}

void PeopleMasks::log(spdlog::level::level_enum level, const std::string& text) {
    if (limit_.allow(text, clock_())) base::log_record(level, kTarget, text);
}

std::shared_ptr<const canvas::render::SegmentationMask> PeopleMasks::person_mask(
    const canvas::render::MaskCacheKey& key, const raster::Picture& picture) {
    const raster::PictureData& data = *picture.data();
    if (data.width == 0 || data.height == 0 || data.channels != 4) return nullptr;
    if (auto found = cache_.get(key)) return *found;
    if (!lookup_.installed()) return nullptr;
    auto files = lookup_.files();
    if (!files) {
        log(spdlog::level::info, "the people model is not usable: " + files.error().display());
        return nullptr;
    }
    if (!*files) return nullptr;
    auto session = open_people_session((*files)->model, (*files)->runtime);
    if (!session) {
        log(spdlog::level::warn, "the people model could not open: " + session.error().display());
        return nullptr;
    }
    auto mask = compute_person_mask(**session, picture);
    if (!mask) {
        log(spdlog::level::warn, "the people model failed on a frame: " + mask.error().display());
        return nullptr;
    }
    ++runs_;
    auto shared = std::make_shared<const canvas::render::SegmentationMask>(std::move(*mask));
    const std::uint64_t cost = shared->width * shared->height;
    // Masks pushed out are released here, after the cache's lock is given up.
    const auto evicted = cache_.insert(key, shared, cost);
    return shared;
}

}  // namespace ml::people
