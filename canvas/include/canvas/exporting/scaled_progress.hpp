#pragma once
// The movie writer's progress as a part of the export job's: the writer's fraction x becomes
// 0.1 + 0.9 x, after the sound mixdown's first tenth; cancellation passes through.

#include "document/jobs/progress.hpp"
#include "media/movie_writer.hpp"

namespace canvas::exporting {

class ScaledProgress final : public media::ProgressSink {
  public:
    explicit ScaledProgress(document::jobs::ProgressSink& job) : job_(job) {}
    void report(float fraction) override { job_.report(0.1f + 0.9f * fraction); }
    bool is_cancelled() override { return job_.is_cancelled(); }

  private:
    document::jobs::ProgressSink& job_;
};

}  // namespace canvas::exporting
