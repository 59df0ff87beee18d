#pragma once
// The clips of a track in start order, held in chunks of shared clip records. Each chunk carries
// a time offset that its records' starts are counted from, so that moving every clip after a
// point changes the offsets of the chunks after it instead of copying their clips. A copy of a
// list shares its chunks; a change copies the chunks it touches and the small table of chunks.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/shared.hpp"

namespace document {

// One clip of a list: its record, whose start counts from the chunk's offset, and that offset.
// It stays valid while the list it came from is unchanged.
class ClipRef {
  public:
    ClipRef(const Shared<Clip>& record, base::Time offset) : record_(&record), offset_(offset) {}

    // Everything but the start, which only start() gives in sequence time.
    const ClipBody& operator*() const { return **record_; }
    const ClipBody* operator->() const { return record_->get(); }

    base::Time start() const {
        return offset_.num == 0 ? (*record_)->start : (*record_)->start + offset_;
    }
    base::Time end() const { return start() + (*record_)->duration; }
    base::TimeRange range() const { return {start(), (*record_)->duration}; }
    base::Time source_time_at(base::Time t) const {
        return (*record_)->source_time_into(t - start());
    }

    // The clip with its start in sequence time, as a copy.
    Clip clip() const;
    // The same, shared: the stored record itself when its start needs no change.
    Shared<Clip> placed() const;
    // The stored record, for telling records apart: two references to one record at one offset
    // are the same clip. Its start is not the sequence time.
    const Clip* record() const { return record_->get(); }
    base::Time offset() const { return offset_; }

  private:
    const Shared<Clip>* record_;
    base::Time offset_;
};

class ClipList {
    // The smallest and largest value of a key over a chunk's records; none when low > high.
    struct KeyRange {
        uint64_t low = UINT64_MAX;
        uint64_t high = 0;
    };
    // The ranges of a chunk's identifiers and of its link groups, and its latest clip end in
    // sequence time (at least 0) while the chunk's offset is still `measured_at`.
    struct KeyRanges {
        KeyRange id;
        KeyRange link;
        base::Time latest_end;
        base::Time measured_at;
    };
    struct Chunk {
        Shared<std::vector<Shared<Clip>>> records;
        base::Time offset;
        KeyRanges keys;
    };
    struct Layout {
        std::vector<Chunk> chunks;
        // The index of the first clip of each chunk, and the clip count at the end.
        std::vector<std::size_t> firsts{0};
        // The chunk whose record edit_body last handed out, whose key ranges may no longer hold
        // (searches read it whole); the next change of the list measures them again.
        std::optional<std::size_t> unsettled;
    };

  public:
    // Chunks hold at most this many clips, and at least a quarter of it where they can.
    static constexpr std::size_t chunk_size = 256;

    class iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ClipRef;
        using difference_type = std::ptrdiff_t;
        using reference = ClipRef;
        struct pointer {
            ClipRef ref;
            const ClipRef* operator->() const { return &ref; }
        };

        iterator() = default;
        ClipRef operator*() const {
            const Chunk& c = layout_->chunks[chunk_];
            return {(*c.records)[index_ - layout_->firsts[chunk_]], c.offset};
        }
        pointer operator->() const { return {**this}; }
        ClipRef operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() {
            if (++index_ == layout_->firsts[chunk_ + 1]) ++chunk_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        iterator& operator--() {
            if (index_-- == layout_->firsts[chunk_]) --chunk_;
            return *this;
        }
        iterator operator--(int) {
            iterator before = *this;
            --*this;
            return before;
        }
        iterator& operator+=(difference_type n);
        iterator& operator-=(difference_type n) { return *this += -n; }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) {
            return difference_type(a.index_) - difference_type(b.index_);
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const iterator& a, const iterator& b) {
            return a.index_ <=> b.index_;
        }
        // The position in the list.
        std::size_t index() const { return index_; }

      private:
        friend class ClipList;
        iterator(const Layout* layout, std::size_t index);

        const Layout* layout_ = nullptr;
        std::size_t index_ = 0;
        std::size_t chunk_ = 0;
    };

    ClipList();
    // Clips with their starts in sequence time, in start order.
    explicit ClipList(std::vector<Shared<Clip>> clips);

    std::size_t size() const { return layout_->firsts.back(); }
    bool empty() const { return size() == 0; }
    ClipRef operator[](std::size_t i) const;
    ClipRef back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {layout_.get(), 0}; }
    iterator end() const { return {layout_.get(), size()}; }

    // The index of the first clip that starts at or after t, and of the first that starts
    // after t, by bisection.
    std::size_t first_from(base::Time t) const;
    std::size_t first_after(base::Time t) const;

    // Both are the one list, unchanged since one was copied from the other.
    bool same_as(const ClipList& other) const { return layout_ == other.layout_; }
    // The same clips at the same starts, records compared by `eq` where they differ.
    bool eq(const ClipList& other) const;
    // The number of clips from the front that are the same records at the same starts in both.
    std::size_t shared_front(const ClipList& other) const;
    // The number of clips from the back, at most `limit`, that are the same records in both,
    // wherever they moved.
    std::size_t shared_back(const ClipList& other, std::size_t limit) const;
    // Every clip with its start in sequence time, shared where it can be.
    std::vector<Shared<Clip>> placed_clips() const;
    // The latest start + duration over the clips, compared exactly, whatever their overlaps; 0
    // for none. Read from each chunk's measure, the chunks moved or edited since read whole.
    base::Time latest_end() const;

    // Puts `clips` (starts in sequence time) in place of the `count` clips from `first`. The
    // caller keeps the start order.
    void replace(std::size_t first, std::size_t count, std::vector<Shared<Clip>> clips);
    void insert(std::size_t at, Shared<Clip> clip) { replace(at, 0, {std::move(clip)}); }
    void set(std::size_t i, Shared<Clip> clip) { replace(i, 1, {std::move(clip)}); }
    // The clip at i for changing anything but its start; its record is copied when shared.
    ClipBody& edit_body(std::size_t i);
    // Moves the clips from index `first` on by `delta`. The caller keeps the start order.
    void shift_from_index(std::size_t first, base::Time delta);
    // The key of a clip that indices_of looks for: its identifier or its link group.
    enum class Key { id, link };
    // The ascending indices of the clips whose key is among `values` (ascending), read only
    // from the chunks whose range of that key holds one of them.
    std::vector<std::size_t> indices_of(Key key, std::span<const uint64_t> values) const;
    // Removes the clips at these ascending indices.
    void remove_at(const std::vector<std::size_t>& indices);

    // The chunks, for comparing two lists chunk by chunk.
    std::size_t chunk_count() const { return layout_->chunks.size(); }
    std::size_t chunk_first(std::size_t k) const { return layout_->firsts[k]; }
    // The records of chunk k: the same pointer in two lists means the same records.
    const std::vector<Shared<Clip>>* chunk_records(std::size_t k) const {
        return layout_->chunks[k].records.get();
    }
    // The chunk that holds clip i.
    std::size_t chunk_of(std::size_t i) const;

  private:
    struct Run;
    // The layout held alone, its unsettled chunk measured again.
    Layout& layout_mut();
    // Replaces chunks [from, to) by `runs` packed into chunks together with the chunks on
    // either side, then renumbers.
    void rebuild(std::size_t from, std::size_t to, std::vector<Run> runs);
    static std::optional<base::Time> joined_offset(const Run& left, const Run& right);
    static std::vector<Chunk> pack(std::vector<Run> runs);
    static KeyRanges measure(const std::vector<Shared<Clip>>& records, base::Time offset);
    static base::Time latest_end_of(const std::vector<Shared<Clip>>& records, base::Time offset,
                                    base::Time latest);
    static void renumber(Layout& layout, std::size_t from_chunk);
    Shared<Layout> layout_;
};

}  // namespace document
