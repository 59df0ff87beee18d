#pragma once
// The keys worked out last from their inputs, so that loading a clip unchanged since it was last
// loaded finds its key by comparing the inputs instead of writing and hashing their text again.
// Inputs that compare equal must give the same key; those kept are held to the latest few.
// Any thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace audio {

template <class Inputs, class Key>
class KeyMemo {
  public:
    static constexpr std::size_t kKept = 16;

    // The key kept for inputs equal to `inputs`, else `make(inputs)`, kept from then on.
    template <class Make>
    Key get(Inputs inputs, Make make) {
        {
            const std::lock_guard lock(mutex_);
            if (const auto it = std::ranges::find(kept_, inputs, &Entry::inputs);
                it != kept_.end()) {
                std::rotate(kept_.begin(), it, it + 1);
                return kept_.front().key;
            }
        }
        Key key = make(std::as_const(inputs));
        const std::lock_guard lock(mutex_);
        if (std::ranges::find(kept_, inputs, &Entry::inputs) == kept_.end()) {
            kept_.insert(kept_.begin(), Entry{std::move(inputs), key});
            if (kept_.size() > kKept) kept_.pop_back();
        }
        return key;
    }

  private:
    struct Entry {
        Inputs inputs;
        Key key;
    };

    std::mutex mutex_;
    std::vector<Entry> kept_;  // the latest used first
};

}  // namespace audio
