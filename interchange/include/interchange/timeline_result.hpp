#pragma once
// What the timeline writers and readers give back, and the list of warnings about what a format
// could not carry.

#include <cstdint>
#include <string>
#include <vector>

#include "document/frame_rate.hpp"

namespace interchange {

// A written timeline: the whole document text and the warnings.
struct TimelineText {
    std::string text;
    std::vector<std::string> warnings;
};

// A read timeline: the id of the sequence it added to the project, and the warnings.
struct TimelineRead {
    std::uint64_t sequence = 0;
    std::vector<std::string> warnings;
};

// What a reader takes for what an EDL or OpenTimelineIO file does not state: the active
// sequence's frame size and rate, else 1920 x 1080 at 25/1.
struct FallbackFormat {
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    document::FrameRate rate{25, 1};
};

// Plain English sentences, either in the order met (one per occurrence) or sorted byte-wise
// without repeats. At most `most` are kept: those met after them are only counted, and the list
// taken ends with "{n} more warnings were left out." ("1 more warning was left out.").
class Warnings {
  public:
    enum class Order { AsMet, SortedUnique };

    explicit Warnings(Order order, std::uint64_t most = UINT64_MAX) : order_(order), most_(most) {}

    void add(std::string warning) {
        if (list_.size() < most_)
            list_.push_back(std::move(warning));
        else
            ++left_out_;
    }
    std::vector<std::string> take() &&;

  private:
    Order order_;
    std::uint64_t most_;
    std::uint64_t left_out_ = 0;
    std::vector<std::string> list_;
};

}  // namespace interchange
