#pragma once
// Shared effect lists remembered by identity, each with notes about it. A remembered list is
// held, so that its address and those of the texts it owns stay its own meanwhile; a list that
// nobody else holds any more (its project or edit dropped it) is let go at the next look-up, so
// that old colour texts do not outlive their project. At most `most` lists are held: all are
// forgotten at once when one more would pass it. Guarded by its own lock.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "document/clip.hpp"

namespace compositor {

template <class Note>
class HeldEffectLists {
  public:
    explicit HeldEffectLists(std::size_t most) : most_(most) {}

    // The first note of `list` that `accepts` takes, if the list is held.
    template <class Accepts>
    std::optional<Note> find(const document::EffectList& list, Accepts accepts) {
        std::lock_guard guard(lock_);
        let_dropped_go();
        for (const Entry& entry : entries_) {
            if (entry.list != list) continue;
            for (const Note& note : entry.notes)
                if (accepts(note)) return note;
        }
        return std::nullopt;
    }

    // Holds `list`, if it is not held yet, and adds the note to it.
    void hold(const document::EffectList& list, Note note) {
        std::lock_guard guard(lock_);
        let_dropped_go();
        const auto held = std::ranges::find(entries_, list, &Entry::list);
        if (held != entries_.end())
            held->notes.push_back(std::move(note));
        else
            add(list, std::move(note));
    }

    // Holds `list` with the note unless it is held already; true when it was not.
    bool hold_new(const document::EffectList& list, Note note) {
        std::lock_guard guard(lock_);
        let_dropped_go();
        if (std::ranges::find(entries_, list, &Entry::list) != entries_.end()) return false;
        add(list, std::move(note));
        return true;
    }

  private:
    struct Entry {
        document::EffectList list;
        std::vector<Note> notes;
    };

    void add(const document::EffectList& list, Note note) {
        if (entries_.size() >= most_) entries_.clear();
        entries_.push_back({list, {std::move(note)}});
    }

    // A list whose only holder is this store is no one else's: nothing can ask for it again.
    void let_dropped_go() {
        std::erase_if(entries_, [](const Entry& e) { return e.list.use_count() == 1; });
    }

    std::mutex lock_;
    std::vector<Entry> entries_;
    const std::size_t most_;
};

}  // namespace compositor
