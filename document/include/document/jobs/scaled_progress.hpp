#pragma once
// One phase of a job's progress: the phase's fraction f reaches the job as offset + factor x f,
// so a phase that follows a first tenth of the work reports from 0.1 to 1.0.

#include "document/jobs/progress.hpp"

namespace document::jobs {

class ScaledProgress final : public ProgressSink {
  public:
    explicit ScaledProgress(ProgressSink& inner, float offset = 0.1f, float factor = 0.9f)
        : inner_(inner), offset_(offset), factor_(factor) {}

    void report(float fraction) override { inner_.report(offset_ + factor_ * fraction); }
    bool is_cancelled() const override { return inner_.is_cancelled(); }

  private:
    ProgressSink& inner_;
    float offset_;
    float factor_;
};

}  // namespace document::jobs
