#pragma once
// A progress sink that keeps every report and can be told to say cancelled.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "ml/speech/speech_result.hpp"

namespace ml::speech::test {

class RecordingProgress final : public SpeechProgress {
  public:
    void report(float fraction) override {
        {
            std::lock_guard lock(mutex_);
            reports_.push_back(fraction);
        }
        reported_.notify_all();
    }
    bool is_cancelled() const override { return cancelled.load(); }

    std::vector<float> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Waits until `fraction` has been reported.
    void wait_for(float fraction) {
        std::unique_lock lock(mutex_);
        reported_.wait(lock, [&] {
            for (float r : reports_) {
                if (r == fraction) return true;
            }
            return false;
        });
    }

    std::atomic<bool> cancelled{false};

  private:
    mutable std::mutex mutex_;
    std::condition_variable reported_;
    std::vector<float> reports_;
};

}  // namespace ml::speech::test
