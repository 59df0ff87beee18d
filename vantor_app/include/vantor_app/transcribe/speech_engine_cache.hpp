#pragma once
// Loaded speech engines by (model id, GPU flag), kept for the rest of the run. The lock is held
// only to look up or to insert, never while model files are checked or a model loads, so two
// jobs that miss the same key both load and the later insert wins.

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ml/models/model_error.hpp"
#include "ml/speech/speech_engine.hpp"
#include "ml/speech/whisper_engine.hpp"

namespace vantor_app::transcribe {

class SpeechEngineCache {
  public:
    std::shared_ptr<ml::speech::SpeechEngine> find(std::string_view model_id, bool use_gpu) const;
    // Adds the engine, replacing one that another job inserted meanwhile.
    void insert(std::string model_id, bool use_gpu,
                std::shared_ptr<ml::speech::SpeechEngine> engine);

  private:
    mutable std::mutex lock_;
    std::map<std::pair<std::string, bool>, std::shared_ptr<ml::speech::SpeechEngine>, std::less<>>
        engines_;
};

// The process's cache.
SpeechEngineCache& speech_engine_cache();

// What getting an engine calls: the checked paths of a model's files and the loading of one
// file. The defaults are the installed models and whisper.cpp.
struct SpeechModelSource {
    std::function<std::expected<std::vector<std::filesystem::path>, ml::models::ModelError>(
        std::string_view id)>
        model_paths;
    std::function<std::expected<std::shared_ptr<ml::speech::SpeechEngine>, std::string>(
        const std::filesystem::path& model, const ml::speech::WhisperContextSettings& settings)>
        load;

    static SpeechModelSource installed();
};

// The cached engine, else one loaded from the model's first file with the alignment heads its
// name selects, then cached. Fails with the model lookup's display text, "no model file", "the
// model path is not text", or the loader's text.
std::expected<std::shared_ptr<ml::speech::SpeechEngine>, std::string> get_speech_engine(
    SpeechEngineCache& cache, const SpeechModelSource& source, const std::string& model_id,
    bool use_gpu);

}  // namespace vantor_app::transcribe
