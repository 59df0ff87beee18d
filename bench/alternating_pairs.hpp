#pragma once
// Our time and a peer's taken in pairs within one benchmark, which of the two goes first
// alternating from pair to pair, so that both see the same load. "x_PEER" (the peer's name) is
// our total over the peer's, "x_PEER_min" and "x_PEER_max" the range of the pairs' ratios, "load"
// the one-minute load average when the counters are set.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace bench {

struct PairSeconds {
    double ours = 0;
    double peer = 0;
    // A negative time of ours or a peer's time that is not positive tells a failed run.
    bool failed() const { return ours < 0 || peer <= 0; }
};

class AlternatingPairs {
  public:
    explicit AlternatingPairs(std::string peer) : ratio_("x_" + std::move(peer)) {}

    // Runs both; a pair that did not fail counts towards the totals and the range.
    PairSeconds run(const std::function<double()>& ours, const std::function<double()>& peer) {
        PairSeconds pair;
        if (ours_first_) {
            pair.ours = ours();
            pair.peer = peer();
        } else {
            pair.peer = peer();
            pair.ours = ours();
        }
        ours_first_ = !ours_first_;
        if (pair.failed()) return pair;
        ours_total_ += pair.ours;
        peer_total_ += pair.peer;
        lowest_ = std::min(lowest_, pair.ours / pair.peer);
        highest_ = std::max(highest_, pair.ours / pair.peer);
        return pair;
    }

    double ours_total() const { return ours_total_; }
    double peer_total() const { return peer_total_; }

    void set_counters(benchmark::State& state) const {
        state.counters[ratio_] = ours_total_ / peer_total_;
        state.counters[ratio_ + "_min"] = lowest_;
        state.counters[ratio_ + "_max"] = highest_;
        double load = 0;
        if (getloadavg(&load, 1) == 1) state.counters["load"] = load;
    }

  private:
    std::string ratio_;
    double ours_total_ = 0, peer_total_ = 0;
    double lowest_ = std::numeric_limits<double>::infinity(), highest_ = 0;
    bool ours_first_ = true;
};

}  // namespace bench
