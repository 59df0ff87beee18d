#pragma once
// One render context's access to the fonts: the shared collection plus its own face query
// state and its caches (faces per style, face instances, fallback faces per character, and
// the variation instances of run styles with axis settings).
// A context belongs to one thread at a time and is never locked; the faces it hands out are
// shared and may go to any thread.

#include <cstddef>
#include <memory>

#include "text/font_collection.hpp"

namespace text {

struct CacheCounts {
    std::size_t entries = 0;
    std::size_t hits = 0;
    std::size_t misses = 0;
};

class TextContext {
  public:
    explicit TextContext(std::shared_ptr<const FontCollection> collection);
    TextContext(TextContext&&) noexcept;
    TextContext& operator=(TextContext&&) noexcept;
    ~TextContext();

    const FontCollection& collection() const;

    CacheCounts face_cache() const;
    CacheCounts instance_cache() const;
    CacheCounts fallback_cache() const;
    CacheCounts variation_cache() const;

    // The query state and caches, for the engine's own face functions.
    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

}  // namespace text
