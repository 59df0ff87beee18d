#include "vantor_app/transcribe/speech_engine_cache.hpp"

#include "ml/models/model_use.hpp"
#include "vantor_app/transcribe/speech_choices.hpp"

namespace vantor_app::transcribe {

std::shared_ptr<ml::speech::SpeechEngine> SpeechEngineCache::find(std::string_view model_id,
                                                                  bool use_gpu) const {
    std::lock_guard lock(lock_);
    auto found = engines_.find(std::pair{std::string(model_id), use_gpu});
    return found == engines_.end() ? nullptr : found->second;
}

void SpeechEngineCache::insert(std::string model_id, bool use_gpu,
                               std::shared_ptr<ml::speech::SpeechEngine> engine) {
    std::lock_guard lock(lock_);
    engines_[std::pair{std::move(model_id), use_gpu}] = std::move(engine);
}

SpeechEngineCache& speech_engine_cache() {
    static SpeechEngineCache cache;
    return cache;
}

SpeechModelSource SpeechModelSource::installed() {
    return {
        .model_paths = [](std::string_view id) { return ml::models::model_paths_for_use(id); },
        .load = ml::speech::load_whisper_engine,
    };
}

std::expected<std::shared_ptr<ml::speech::SpeechEngine>, std::string> get_speech_engine(
    SpeechEngineCache& cache, const SpeechModelSource& source, const std::string& model_id,
    bool use_gpu) {
    if (auto cached = cache.find(model_id, use_gpu)) return cached;
    auto paths = source.model_paths(model_id);
    if (!paths) return std::unexpected(paths.error().display());
    if (paths->empty()) return std::unexpected(std::string("no model file"));
    const std::filesystem::path& model = paths->front();
    auto heads = alignment_heads_for_model(model);
    if (!heads) return std::unexpected(heads.error());
    auto engine = source.load(model, {.use_gpu = use_gpu, .heads = *heads});
    if (!engine) return std::unexpected(engine.error());
    cache.insert(model_id, use_gpu, *engine);
    return *engine;
}

}  // namespace vantor_app::transcribe
