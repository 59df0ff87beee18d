/*
 * Rejects sequences that contain themselves or are nested too deeply. A depth-first walk follows
 * the clips whose source is another sequence, looks each id up in the map, and remembers the
 * finished lengths so that shared nested sequences are walked once. One walk serves the whole
 * list, and the first error ends it.
 */
#include "document/sequence_nesting.hpp"

#include <algorithm>

namespace document {

namespace {

constexpr std::size_t max_path = 32;
// A chain counts its sequences, including the outermost, so 33 in a row pass and 34 fail.
constexpr uint64_t max_chain = 33;

class NestingWalk {
  public:
    explicit NestingWalk(const SequenceMap& by_id) : by_id_(by_id) { memo_.reserve(16); }

    // A remembered length belongs to the map's entry for that id. If the list holds a different
    // sequence under the same id, the comparison fails and that one is walked as well.
    bool measured(const Shared<Sequence>& s) const {
        const auto found = by_id_.find(s->id);
        return memo_.contains(s->id) && found != by_id_.end() && found->second == s;
    }

    // The length of the longest chain of nested sequences from `s`, counting `s`.
    std::expected<uint64_t, base::MediaError> depth(const Sequence& s) {
        // The stack holds the ids from the outermost sequence down to this one. An error return
        // skips the pop, so a walk must not be used again after a failure.
        stack_.push_back(s.id);
        uint64_t depth = 1;
        for (const TrackList* tracks : {&s.video_tracks, &s.audio_tracks})
            for (const auto& track : **tracks)
                for (const ClipRef clip : track->clips) {
                    const auto* nested = std::get_if<SequenceSource>(&clip->source);
                    if (!nested) continue;
                    auto d = clip_depth(nested->sequence);
                    if (!d) return d;
                    // If A nests B and B nests C, C gives 1, B gives 2 and A gives 3.
                    depth = std::max(depth, *d + 1);
                }
        stack_.pop_back();
        return depth;
    }

  private:
    std::expected<uint64_t, base::MediaError> clip_depth(uint64_t id) {
        if (const auto known = memo_.find(id); known != memo_.end()) {
            // A remembered length must still be checked against the current path: with 3 ids on
            // the stack, a length of 30 fits and 31 is too deep.
            if (stack_.size() + known->second > max_chain) return too_deep();
            return known->second;
        }
        // Tested before the depth limit, so a loop is reported as damage even on a long path. It
        // also stops the recursion from going round.
        if (std::find(stack_.begin(), stack_.end(), id) != stack_.end())
            return std::unexpected(base::MediaError::damaged("a sequence contains itself"));
        if (stack_.size() > max_path) return too_deep();
        const auto found = by_id_.find(id);
        // An id that is not in the map counts as a sequence with nothing nested in it.
        if (found == by_id_.end()) return 1;
        auto d = depth(*found->second);
        if (d) memo_[id] = *d;
        return d;
    }

    static std::unexpected<base::MediaError> too_deep() {
        return std::unexpected(base::MediaError::limit("sequences are nested too deeply"));
    }

    // Held by reference, so the map must outlive the walk.
    const SequenceMap& by_id_;
    std::vector<uint64_t> stack_;
    std::unordered_map<uint64_t, uint64_t> memo_;
};

}  // namespace

std::expected<void, base::MediaError> check_sequence_nesting(
    const std::vector<Shared<Sequence>>& sequences, const SequenceMap& by_id) {
    NestingWalk walk(by_id);
    for (const auto& s : sequences) {
        if (walk.measured(s)) continue;
        if (auto d = walk.depth(*s); !d) return std::unexpected(std::move(d.error()));
    }
    return {};
}

}  // namespace document
