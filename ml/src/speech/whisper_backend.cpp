#include <whisper.h>

#include <algorithm>

#include "ml/speech/speech_logs.hpp"
#include "ml/speech/whisper_engine.hpp"

namespace ml::speech {

namespace {

struct StateFree {
    void operator()(whisper_state* state) const { whisper_free_state(state); }
};

// whisper.cpp's figure runs past 100 when a window's seek lands beyond the end of the sound.
void store_percent(whisper_context*, whisper_state*, int progress, void* cell) {
    static_cast<std::atomic<int>*>(cell)->store(std::clamp(progress, 0, 100),
                                                std::memory_order_relaxed);
}

whisper_full_params chunk_params(const ChunkParams& chunk, std::atomic<int>& percent) {
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_BEAM_SEARCH);
    params.beam_search.beam_size = 5;
    params.beam_search.patience = -1.0f;
    params.n_threads = chunk.threads;
    params.language = chunk.language ? chunk.language->c_str() : "auto";
    params.translate = false;
    params.no_context = true;
    params.no_timestamps = false;
    params.token_timestamps = true;
    params.thold_pt = 0.01f;
    params.thold_ptsum = 0.01f;
    params.single_segment = false;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.max_len = 0;
    params.split_on_word = false;
    params.max_tokens = 0;
    params.initial_prompt = nullptr;
    params.prompt_tokens = nullptr;
    params.prompt_n_tokens = 0;
    params.suppress_regex = nullptr;
    params.detect_language = false;
    params.suppress_blank = true;
    params.suppress_nst = false;
    params.temperature = 0.0f;
    params.temperature_inc = 0.2f;
    params.entropy_thold = 2.4f;
    params.logprob_thold = -1.0f;
    params.no_speech_thold = 0.6f;
    params.max_initial_ts = 1.0f;
    params.length_penalty = -1.0f;
    params.n_max_text_ctx = 16384;
    params.audio_ctx = 0;
    params.debug_mode = false;
    params.tdrz_enable = false;
    params.progress_callback = store_percent;
    params.progress_callback_user_data = &percent;
    params.new_segment_callback = nullptr;
    params.encoder_begin_callback = nullptr;
    params.abort_callback = nullptr;
    params.logits_filter_callback = nullptr;
    params.grammar_rules = nullptr;
    params.n_grammar_rules = 0;
    params.vad = false;
    return params;
}

class WhisperState final : public SpeechState {
  public:
    WhisperState(std::shared_ptr<whisper_context> context, whisper_state* state)
        : context_(std::move(context)), state_(state) {}

    int end_of_text() const override { return whisper_token_eot(context_.get()); }

    int run(const ChunkParams& chunk, std::span<const float> samples,
            std::atomic<int>& percent) override {
        whisper_full_params params = chunk_params(chunk, percent);
        return whisper_full_with_state(context_.get(), state_.get(), params, samples.data(),
                                       int(samples.size()));
    }

    std::vector<EngineSegment> segments() const override {
        whisper_state* state = state_.get();
        std::vector<EngineSegment> segments;
        int count = whisper_full_n_segments_from_state(state);
        for (int i = 0; i < count; ++i) {
            EngineSegment segment;
            if (const char* text = whisper_full_get_segment_text_from_state(state, i)) {
                segment.text = text;
            }
            segment.t0 = whisper_full_get_segment_t0_from_state(state, i);
            segment.t1 = whisper_full_get_segment_t1_from_state(state, i);
            segment.no_speech_prob = whisper_full_get_segment_no_speech_prob_from_state(state, i);
            int tokens = whisper_full_n_tokens_from_state(state, i);
            for (int j = 0; j < tokens; ++j) {
                whisper_token_data data = whisper_full_get_token_data_from_state(state, i, j);
                const char* text =
                    whisper_full_get_token_text_from_state(context_.get(), state, i, j);
                segment.tokens.push_back({
                    .id = whisper_full_get_token_id_from_state(state, i, j),
                    .text = text ? text : "",
                    .t0 = data.t0,
                    .t1 = data.t1,
                    .t_dtw = data.t_dtw,
                    .p = data.p,
                });
            }
            segments.push_back(std::move(segment));
        }
        return segments;
    }

    std::optional<std::string> language() const override {
        int id = whisper_full_lang_id_from_state(state_.get());
        if (id < 0) return std::nullopt;
        const char* code = whisper_lang_str(id);
        if (!code) return std::nullopt;
        return std::string(code);
    }

  private:
    std::shared_ptr<whisper_context> context_;
    std::unique_ptr<whisper_state, StateFree> state_;
};

// The text layers and heads a preset's alignment heads reach (its largest indexes plus one).
struct HeadsReach {
    int layers = 0;
    int heads = 0;
};

HeadsReach reach_of(AlignmentHeads heads) {
    switch (heads) {
        case AlignmentHeads::None:
            return {};
        case AlignmentHeads::BaseEn:
            return {6, 8};
        case AlignmentHeads::Base:
            return {6, 8};
        case AlignmentHeads::SmallEn:
            return {12, 12};
        case AlignmentHeads::Small:
            return {11, 10};
        case AlignmentHeads::LargeV3Turbo:
            return {4, 15};
    }
    return {};
}

class WhisperBackend final : public SpeechBackend {
  public:
    WhisperBackend(std::shared_ptr<whisper_context> context, AlignmentHeads heads)
        : context_(std::move(context)), heads_(heads) {}

    std::expected<std::unique_ptr<SpeechState>, std::string> create_state() const override {
        // whisper.cpp cannot free the half-made state of alignment heads that the model lacks,
        // so such a state is refused before it is made.
        HeadsReach reach = reach_of(heads_);
        if (whisper_model_n_text_layer(context_.get()) < reach.layers ||
            whisper_model_n_text_head(context_.get()) < reach.heads) {
            return std::unexpected(std::string("Failed to create a new whisper context."));
        }
        whisper_state* state = whisper_init_state(context_.get());
        if (!state) return std::unexpected(std::string("Failed to create a new whisper context."));
        return std::make_unique<WhisperState>(context_, state);
    }

  private:
    std::shared_ptr<whisper_context> context_;
    AlignmentHeads heads_;
};

whisper_alignment_heads_preset preset_of(AlignmentHeads heads) {
    switch (heads) {
        case AlignmentHeads::None:
            return WHISPER_AHEADS_NONE;
        case AlignmentHeads::BaseEn:
            return WHISPER_AHEADS_BASE_EN;
        case AlignmentHeads::Base:
            return WHISPER_AHEADS_BASE;
        case AlignmentHeads::SmallEn:
            return WHISPER_AHEADS_SMALL_EN;
        case AlignmentHeads::Small:
            return WHISPER_AHEADS_SMALL;
        case AlignmentHeads::LargeV3Turbo:
            return WHISPER_AHEADS_LARGE_V3_TURBO;
    }
    return WHISPER_AHEADS_NONE;
}

}  // namespace

std::shared_ptr<const SpeechBackend> whisper_backend(std::shared_ptr<whisper_context> context,
                                                     AlignmentHeads heads) {
    return std::make_shared<WhisperBackend>(std::move(context), heads);
}

std::expected<std::shared_ptr<SpeechEngine>, std::string> load_whisper_engine(
    const std::filesystem::path& model, const WhisperContextSettings& settings) {
    const std::string& native = model.native();
    if (auto nul = native.find('\0'); nul != std::string::npos) {
        return std::unexpected(
            "whisper: A null byte was detected in a user-provided string. Index: " +
            std::to_string(nul));
    }
    install_speech_log_routing();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = settings.use_gpu;
    params.flash_attn = false;
    params.gpu_device = 0;
    params.dtw_token_timestamps = settings.heads != AlignmentHeads::None;
    params.dtw_aheads_preset = preset_of(settings.heads);
    params.dtw_n_top = -1;
    params.dtw_aheads = {.n_heads = 0, .heads = nullptr};
    params.dtw_mem_size = 128u * 1024 * 1024;
    whisper_context* context = whisper_init_from_file_with_params_no_state(native.c_str(), params);
    if (!context)
        return std::unexpected(std::string("whisper: Failed to create a new whisper context."));
    return std::make_shared<SpeechEngine>(
        whisper_backend(std::shared_ptr<whisper_context>(context, whisper_free), settings.heads));
}

}  // namespace ml::speech
