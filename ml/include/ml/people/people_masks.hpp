#pragma once
// Person masks for background removal: the frame builder's mask provider, answering from the
// process's mask cache or from one run of the installed "people" model. Failures are logged under
// "vantor_app::cutout", each text at most once a minute, and tried again on the next frame.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/log.hpp"
#include "canvas/render/build_context.hpp"
#include "media/cache/byte_lru.hpp"
#include "ml/models/model_error.hpp"
#include "ml/people/log_limit.hpp"
#include "ml/people/ort_runtime.hpp"

namespace ml::people {

// Masks by key, least recently used out first past 256 MiB of mask bytes.
using MaskCache = media::ByteLru<canvas::render::MaskCacheKey,
                                 std::shared_ptr<const canvas::render::SegmentationMask>,
                                 canvas::render::MaskCacheKeyHash>;
inline constexpr std::uint64_t kMaskCacheBudget = 268'435'456;

// The process's mask cache, made on first use.
MaskCache& people_mask_cache();

// The files a run needs: the model and the runtime library it needs, if any.
struct PeopleModelFiles {
    std::filesystem::path model;
    std::optional<RuntimeLibrary> runtime;
};

// How the provider finds the model: whether it is installed (cheap), then its checked files
// (none for an empty answer).
struct PeopleLookup {
    std::function<bool()> installed;
    std::function<std::expected<std::optional<PeopleModelFiles>, models::ModelError>()> files;
};

// The model store's "people" model; its runtime library is the needed model's file with that
// file's catalogue digest, or the file ORT_DYLIB_PATH names (no digest) when that is set.
PeopleLookup installed_people_model();

// Resolves (and so hashes) the store's "people" model on a thread of its own, so that the first
// frame that needs it finds it checked. At most one such thread runs at a time.
void prepare_people_model();

class PeopleMasks final : public canvas::render::PersonMaskProvider {
  public:
    explicit PeopleMasks(PeopleLookup lookup = installed_people_model(),
                         MaskCache& cache = people_mask_cache(),
                         std::function<LogLimit::Clock::time_point()> clock = LogLimit::Clock::now);

    std::shared_ptr<const canvas::render::SegmentationMask> person_mask(
        const canvas::render::MaskCacheKey& key, const raster::Picture& picture) override;

    // Model runs that gave a mask.
    std::uint64_t runs() const { return runs_.load(); }

  private:
    void log(spdlog::level::level_enum level, const std::string& text);

    PeopleLookup lookup_;
    MaskCache& cache_;
    std::function<LogLimit::Clock::time_point()> clock_;
    LogLimit limit_;
    std::atomic<std::uint64_t> runs_{0};
};

// The process's provider over the store's "people" model and the process's mask cache, for every
// frame build (export, monitor, self-test) to pass as its person masks.
std::shared_ptr<PeopleMasks> people_masks();

}  // namespace ml::people
