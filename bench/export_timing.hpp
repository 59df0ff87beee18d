#pragma once
// What the export benchmarks share: a progress sink that takes no notice and never cancels, and
// the wall time of a piece of work.

#include <chrono>
#include <functional>

#include "document/jobs/progress.hpp"

namespace bench {

class QuietProgress final : public document::jobs::ProgressSink {
  public:
    void report(float) override {}
    bool is_cancelled() const override { return false; }
};

// Seconds `work` took; `ok` is what it answered.
inline double seconds_of(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
