#pragma once
// A speech backend that plays a script: one entry per chunk run, with what the run returns and
// what it leaves in the state. It records what each run was given and counts live states.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ml/speech/speech_backend.hpp"

namespace ml::speech::test {

struct ScriptedRun {
    int result = 0;
    bool throws = false;
    std::vector<EngineSegment> segments = {};
    std::optional<std::string> language = std::nullopt;
    // Runs on the worker thread before the run returns; may set the percentage.
    std::function<void(std::atomic<int>&)> during = nullptr;
};

struct RunSeen {
    std::size_t samples = 0;
    ChunkParams params;
};

class ScriptedBackend final : public SpeechBackend {
  public:
    static constexpr int eot = 50257;

    explicit ScriptedBackend(std::vector<ScriptedRun> script) : script_(std::move(script)) {}

    std::optional<std::string> refuse_state;

    std::expected<std::unique_ptr<SpeechState>, std::string> create_state() const override {
        if (refuse_state) return std::unexpected(*refuse_state);
        ++states_made_;
        return std::make_unique<State>(*this);
    }

    int live_states() const { return live_; }
    int states_made() const { return states_made_; }
    std::vector<RunSeen> runs() const {
        std::lock_guard lock(mutex_);
        return runs_;
    }

  private:
    class State final : public SpeechState {
      public:
        explicit State(const ScriptedBackend& backend) : backend_(backend) { ++backend_.live_; }
        ~State() override { --backend_.live_; }

        int end_of_text() const override { return eot; }
        int run(const ChunkParams& params, std::span<const float> samples,
                std::atomic<int>& percent) override {
            std::size_t index;
            {
                std::lock_guard lock(backend_.mutex_);
                index = backend_.runs_.size();
                backend_.runs_.push_back({samples.size(), params});
            }
            const ScriptedRun& run = backend_.script_.at(index % backend_.script_.size());
            if (run.during) run.during(percent);
            if (run.throws) throw std::runtime_error("scripted failure");
            current_ = &run;
            return run.result;
        }
        std::vector<EngineSegment> segments() const override {
            return current_ ? current_->segments : std::vector<EngineSegment>{};
        }
        std::optional<std::string> language() const override {
            return current_ ? current_->language : std::nullopt;
        }

      private:
        const ScriptedBackend& backend_;
        const ScriptedRun* current_ = nullptr;
    };

    std::vector<ScriptedRun> script_;
    mutable std::mutex mutex_;
    mutable std::vector<RunSeen> runs_;
    mutable std::atomic<int> live_{0};
    mutable std::atomic<int> states_made_{0};
};

}  // namespace ml::speech::test
