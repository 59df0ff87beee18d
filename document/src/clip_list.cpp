/*
 * Keeps a sequence of clips in chunks of shared records, where a clip's real start is its record's
 * start plus the offset of its chunk. Moving a long tail therefore changes offsets and copies few
 * records. Copies of a list share one layout, and a change first makes the layout its own through
 * layout_mut. Structural changes are phrased as runs, which pack joins and cuts into chunks before
 * renumber restores the index table. Each chunk also caches key ranges and its latest end, to
 * narrow searches.
 */
#include "document/clip_list.hpp"

#include <algorithm>
#include <utility>

namespace document {

using base::Time;

namespace {

// Runs shorter than a quarter of a chunk count as small and are worth merging, so that repeated
// edits do not leave a trail of tiny chunks.
constexpr std::size_t small_chunk = ClipList::chunk_size / 4;

bool is_zero(Time t) {
    return t.num == 0;
}

// The record moved from counting its start from `from` to counting it from `to`.
Shared<Clip> rebased(const Shared<Clip>& record, Time from, Time to) {
    Clip moved = *record;
    // The real start stays put: a record at 3 counted from 10 is at 13, and counted from 4 it
    // becomes 3 + (10 - 4) = 9, again 13.
    moved.start = moved.start + (from - to);
    return share(std::move(moved));
}

// Finds the chunk holding an index. With firsts 0, 4, 9, index 3 gives chunk 0, index 4 gives
// chunk 1, and index 9 or more gives 2, one past the last chunk.
std::size_t locate(const std::vector<std::size_t>& firsts, std::size_t index) {
    if (index >= firsts.back()) return firsts.size() - 1;
    return std::size_t(std::upper_bound(firsts.begin(), firsts.end(), index) - firsts.begin()) - 1;
}

}  // namespace

Clip ClipRef::clip() const {
    Clip placed = **record_;
    placed.start = start();
    return placed;
}

Shared<Clip> ClipRef::placed() const {
    // At offset zero the stored record already has its real start, so it is shared and not copied.
    if (is_zero(offset_)) return *record_;
    return share(clip());
}

// A stretch of records sharing one offset: a whole chunk kept as it is, or records of its own.
// Fresh records are the ones the change brings; only they are ever copied onto another offset.
struct ClipList::Run {
    std::vector<Shared<Clip>> records;
    Time offset;
    Shared<std::vector<Shared<Clip>>> whole;
    bool fresh = false;
    // The key ranges of `whole`.
    KeyRanges whole_keys = {};

    static Run of_chunk(const Chunk& c) { return {{}, c.offset, c.records, false, c.keys}; }
    static Run part_of(const Chunk& c, std::size_t from, std::size_t to) {
        const auto& r = *c.records;
        // Copies pointers to the records, not the clips, so the run stays valid when the chunk it
        // came from is erased.
        return {{r.begin() + std::ptrdiff_t(from), r.begin() + std::ptrdiff_t(to)}, c.offset, {}};
    }
    static Run of_new(std::vector<Shared<Clip>> clips) {
        return {std::move(clips), Time{}, {}, true};
    }
    std::size_t size() const { return whole ? whole->size() : records.size(); }
    std::vector<Shared<Clip>> take() {
        // A whole chunk's vector is copied, since other layouts may still share it; loose records
        // are moved out. Either way the run is left empty.
        if (whole) return *std::exchange(whole, nullptr);
        return std::move(records);
    }
};

ClipList::iterator::iterator(const Layout* layout, std::size_t index)
    : layout_(layout), index_(index), chunk_(locate(layout->firsts, index)) {}

ClipList::iterator& ClipList::iterator::operator+=(difference_type n) {
    index_ = std::size_t(difference_type(index_) + n);
    const auto& firsts = layout_->firsts;
    // The chunk is searched for again when the new index leaves the current one, so stepping
    // within a chunk needs no binary search. At the end position there is no next entry in firsts,
    // which the first test catches.
    if (chunk_ + 1 >= firsts.size() || index_ < firsts[chunk_] || index_ >= firsts[chunk_ + 1])
        chunk_ = locate(firsts, index_);
    return *this;
}

ClipList::ClipList() {
    static const Shared<Layout> empty = share(Layout{});
    layout_ = empty;
}

ClipList::ClipList(std::vector<Shared<Clip>> clips) : ClipList() {
    // The new run has offset zero, so the records passed in must carry their real starts.
    if (!clips.empty()) replace(0, 0, std::move(clips));
}

ClipRef ClipList::operator[](std::size_t i) const {
    // The index must be below the size; at the size, chunk_of returns a chunk that does not exist.
    const std::size_t k = chunk_of(i);
    const Chunk& c = layout_->chunks[k];
    return {(*c.records)[i - layout_->firsts[k]], c.offset};
}

// Relies on clips being ordered by start. With starts 0, 5, 5, 9 and t = 5 this gives 1, the first
// of the equal ones, while first_after gives 3.
std::size_t ClipList::first_from(Time t) const {
    return std::size_t(
        std::partition_point(begin(), end(), [&](ClipRef c) { return c.start() < t; }) - begin());
}

std::size_t ClipList::first_after(Time t) const {
    return std::size_t(
        std::partition_point(begin(), end(), [&](ClipRef c) { return !(t < c.start()); }) -
        begin());
}

std::size_t ClipList::chunk_of(std::size_t i) const {
    return locate(layout_->firsts, i);
}

bool ClipList::eq(const ClipList& other) const {
    if (same_as(other)) return true;
    if (size() != other.size()) return false;
    // The shared front needs no comparison: the same records at the same offsets have equal starts
    // and bodies.
    const std::size_t front = shared_front(other);
    return std::equal(begin() + std::ptrdiff_t(front), end(), other.begin() + std::ptrdiff_t(front),
                      [](ClipRef a, ClipRef b) { return a.start() == b.start() && a->eq(*b); });
}

// Counts the leading clips that are the same record at the same offset. It compares pointers, so
// equal clips held in separate records end the count.
std::size_t ClipList::shared_front(const ClipList& other) const {
    const std::size_t n = std::min(size(), other.size());
    std::size_t i = 0;
    while (i < n) {
        const std::size_t k = chunk_of(i);
        const std::size_t ko = other.chunk_of(i);
        const Chunk& mine = layout_->chunks[k];
        const Chunk& theirs = other.layout_->chunks[ko];
        // Records at two offsets are the same clips nowhere.
        if (mine.offset != theirs.offset) return i;
        const std::size_t my_first = chunk_first(k);
        const std::size_t their_first = other.chunk_first(ko);
        // Compares up to the nearest chunk end on either side, as the two lists may be cut at
        // different places.
        const std::size_t stop = std::min({n, chunk_first(k + 1), other.chunk_first(ko + 1)});
        if (my_first == i && their_first == i && mine.records == theirs.records) {
            i = stop;  // the whole chunk at once
            continue;
        }
        for (; i < stop; ++i)
            if ((*mine.records)[i - my_first] != (*theirs.records)[i - their_first]) return i;
    }
    return i;
}

// Counts trailing clips that share their records, up to limit, which must not exceed the size of
// either list. Offsets are not compared, so a tail that was merely shifted still counts.
std::size_t ClipList::shared_back(const ClipList& other, std::size_t limit) const {
    // With sizes 5 and 3 the shift is -2 wrapped around, and index 4 plus the shift is 2, the last
    // index of the other list.
    const std::size_t shift = other.size() - size();  // wraps; only sums are used
    std::size_t back = 0;
    while (back < limit) {
        const std::size_t i = size() - 1 - back;
        const std::size_t j = i + shift;  // its counterpart in the other list
        const std::size_t k = chunk_of(i);
        const std::size_t ko = other.chunk_of(j);
        const auto& mine = *layout_->chunks[k].records;
        const auto& theirs = *other.layout_->chunks[ko].records;
        const std::size_t my_first = chunk_first(k);
        const std::size_t their_first = other.chunk_first(ko);
        // Clips from here down to the later of the two chunk starts, within the limit.
        const std::size_t run = std::min({i + 1 - my_first, j + 1 - their_first, limit - back});
        // The same vector may be skipped in one step if the scan stands at its end in both lists
        // and the limit does not cut it short.
        if (&mine == &theirs && chunk_first(k + 1) == i + 1 && other.chunk_first(ko + 1) == j + 1 &&
            run == mine.size()) {
            back += run;  // the whole chunk at once
            continue;
        }
        for (std::size_t step = 0; step < run; ++step, ++back)
            if (mine[i - step - my_first] != theirs[j - step - their_first]) return back;
    }
    return back;
}

std::vector<Shared<Clip>> ClipList::placed_clips() const {
    std::vector<Shared<Clip>> out;
    out.reserve(size());
    for (const ClipRef c : *this) out.push_back(c.placed());
    return out;
}

ClipList::Layout& ClipList::layout_mut() {
    Layout& layout = make_mut(layout_);
    if (layout.unsettled) {
        // An edit made through edit_body happens after that call has returned, so the chunk is
        // measured here, at the next change, when its records hold their new values.
        Chunk& c = layout.chunks[*std::exchange(layout.unsettled, std::nullopt)];
        c.keys = measure(*c.records, c.offset);
    }
    return layout;
}

void ClipList::replace(std::size_t first, std::size_t count, std::vector<Shared<Clip>> clips) {
    if (count == 0 && clips.empty()) return;
    if (layout_->chunks.empty()) {
        std::vector<Run> runs;
        runs.push_back(Run::of_new(std::move(clips)));
        rebuild(0, 0, std::move(runs));
        return;
    }
    const std::size_t last = first + count;
    // Appending passes first equal to the size, for which chunk_of gives one past the last chunk;
    // the min brings it back to the last one.
    const std::size_t a = std::min(chunk_of(first), chunk_count() - 1);
    const std::size_t b = count == 0 ? a : chunk_of(last - 1);
    const Chunk& head = layout_->chunks[a];
    const Chunk& tail = layout_->chunks[b];
    std::vector<Run> runs;
    // With firsts 0, 4, 9, replacing 4 clips from index 2 keeps 2 records of chunk 0 and 3 of
    // chunk 1, with the new clips between them. Empty parts are dropped by pack.
    runs.push_back(Run::part_of(head, 0, first - layout_->firsts[a]));
    runs.push_back(Run::of_new(std::move(clips)));
    runs.push_back(Run::part_of(tail, last - layout_->firsts[b], tail.records->size()));
    rebuild(a, b + 1, std::move(runs));
}

ClipBody& ClipList::edit_body(std::size_t i) {
    const std::size_t k = chunk_of(i);
    Layout& layout = layout_mut();
    auto& records = make_mut(layout.chunks[k].records);
    // Must follow layout_mut, which settles and clears the earlier mark. The caller may change the
    // id, link or duration through the returned reference, so the cached ranges no longer count.
    layout.unsettled = k;
    return make_mut(records[i - layout.firsts[k]]);
}

void ClipList::shift_from_index(std::size_t first, Time delta) {
    if (is_zero(delta) || first >= size()) return;
    const std::size_t k = chunk_of(first);
    Layout& layout = layout_mut();
    for (std::size_t j = k + 1; j < layout.chunks.size(); ++j)
        layout.chunks[j].offset = layout.chunks[j].offset + delta;
    const std::size_t local = first - layout.firsts[k];
    Chunk& split = layout.chunks[k];
    if (local == 0) {
        split.offset = split.offset + delta;
        return;
    }
    // Pushed one by one: a braced list would copy its runs.
    std::vector<Run> runs;
    runs.push_back(Run::part_of(split, 0, local));
    runs.push_back(Run::part_of(split, local, split.records->size()));
    // The split parts now differ in offset and neither is fresh, so pack will not join them to
    // each other.
    runs.back().offset = runs.back().offset + delta;
    rebuild(k, k + 1, std::move(runs));
}

// The values must be sorted, as they are searched by bisection. The indices come out in ascending
// order, as remove_at needs them.
std::vector<std::size_t> ClipList::indices_of(Key key, std::span<const uint64_t> values) const {
    std::vector<std::size_t> indices;
    if (values.empty()) return indices;
    for (std::size_t k = 0; k < layout_->chunks.size(); ++k) {
        const Chunk& c = layout_->chunks[k];
        auto first = values.begin(), last = values.end();
        if (layout_->unsettled != k) {
            const KeyRange& range = key == Key::id ? c.keys.id : c.keys.link;
            // Narrows the values to those within the chunk's range: for ids 10 to 20, values 3,
            // 12, 25 leave just 12, and values 3, 25 skip the chunk. An unsettled chunk is
            // searched with all values, as its range may be out of date.
            first = std::lower_bound(values.begin(), values.end(), range.low);
            if (first == values.end() || *first > range.high) continue;
            last = std::upper_bound(first, values.end(), range.high);
        }
        for (std::size_t i = 0; i < c.records->size(); ++i) {
            const Clip& clip = *(*c.records)[i];
            const std::optional<uint64_t> value =
                key == Key::id ? std::optional(clip.id) : clip.link;
            if (value && std::binary_search(first, last, *value))
                indices.push_back(layout_->firsts[k] + i);
        }
    }
    return indices;
}

// The indices must be strictly ascending. A repeated one would never match again, and the removals
// after it would be missed.
void ClipList::remove_at(const std::vector<std::size_t>& indices) {
    Layout& layout = layout_mut();
    std::vector<Run> runs;
    runs.reserve(layout.chunks.size());
    auto next = indices.begin();
    for (std::size_t k = 0; k < layout.chunks.size(); ++k) {
        const Chunk& c = layout.chunks[k];
        const std::size_t end = layout.firsts[k + 1];
        if (next == indices.end() || *next >= end) {
            // A chunk losing no clip goes in whole, so its records and key ranges can be reused.
            runs.push_back(Run::of_chunk(c));
            continue;
        }
        Run kept{{}, c.offset, {}};
        for (std::size_t i = layout.firsts[k]; i < end; ++i) {
            if (next != indices.end() && *next == i)
                ++next;
            else
                kept.records.push_back((*c.records)[i - layout.firsts[k]]);
        }
        runs.push_back(std::move(kept));
    }
    layout.chunks = pack(std::move(runs));
    renumber(layout, 0);
}

void ClipList::rebuild(std::size_t from, std::size_t to, std::vector<Run> runs) {
    Layout& layout = layout_mut();
    const std::size_t before = from > 0 ? from - 1 : from;
    const std::size_t after = to < layout.chunks.size() ? to + 1 : to;
    // One neighbour on each side is brought in so that small leftovers can join it. These runs
    // must be taken before the erase below removes their chunks.
    if (before < from) runs.insert(runs.begin(), Run::of_chunk(layout.chunks[before]));
    if (to < after) runs.push_back(Run::of_chunk(layout.chunks[to]));
    std::vector<Chunk> packed = pack(std::move(runs));
    const auto at = layout.chunks.begin() + std::ptrdiff_t(before);
    layout.chunks.erase(at, layout.chunks.begin() + std::ptrdiff_t(after));
    layout.chunks.insert(layout.chunks.begin() + std::ptrdiff_t(before),
                         std::make_move_iterator(packed.begin()),
                         std::make_move_iterator(packed.end()));
    // Chunks ahead of the first replaced one keep their numbering.
    renumber(layout, before);
}

// The offset two neighbouring runs can share once joined, if they should join: runs at one
// offset join when they fit one chunk or one of them is small; at two offsets only a small
// fresh run joins, taking the other one's offset.
std::optional<Time> ClipList::joined_offset(const Run& left, const Run& right) {
    const bool small = std::min(left.size(), right.size()) < small_chunk;
    if (left.offset == right.offset) {
        // A small run joins even if the result is longer than a chunk, because pack cuts it
        // afterwards.
        if (small || left.size() + right.size() <= chunk_size) return left.offset;
        return std::nullopt;
    }
    if (left.fresh && left.size() < small_chunk) return right.offset;
    if (right.fresh && right.size() < small_chunk) return left.offset;
    return std::nullopt;
}

// Neighbouring runs join as joined_offset allows; runs longer than a chunk are cut into pieces
// of nearly equal length.
std::vector<ClipList::Chunk> ClipList::pack(std::vector<Run> runs) {
    std::vector<Run> joined;
    for (Run& run : runs) {
        if (run.size() == 0) continue;
        // Repeats because a joined run may in turn join the one before it.
        while (!joined.empty()) {
            Run& left = joined.back();
            const auto offset = joined_offset(left, run);
            if (!offset) break;
            std::vector<Shared<Clip>> records = left.take();
            records.reserve(records.size() + run.size());
            // The left records need moving only when left is the small fresh run that takes on the
            // right one's offset.
            if (left.offset != *offset)
                for (auto& r : records) r = rebased(r, left.offset, *offset);
            std::vector<Shared<Clip>> right = run.take();
            if (run.offset == *offset)
                records.insert(records.end(), std::make_move_iterator(right.begin()),
                               std::make_move_iterator(right.end()));
            else
                for (const auto& r : right) records.push_back(rebased(r, run.offset, *offset));
            // The result counts as fresh only if both parts were, which keeps existing records
            // from being copied onto another offset later. It must be built before pop_back, which
            // destroys left.
            run = Run{std::move(records), *offset, {}, left.fresh && run.fresh};
            joined.pop_back();
        }
        joined.push_back(std::move(run));
    }
    std::vector<Chunk> out;
    const auto made = [&](std::vector<Shared<Clip>> records, Time offset) {
        const KeyRanges keys = measure(records, offset);
        out.push_back({share(std::move(records)), offset, keys});
    };
    for (Run& run : joined) {
        if (run.whole) {
            // An unjoined chunk keeps its vector and its cached ranges without being measured
            // again.
            out.push_back({run.whole, run.offset, run.whole_keys});
        } else if (run.size() <= chunk_size) {
            made(std::move(run.records), run.offset);
        } else {
            // Rounds up, then spreads the remainder: if chunk_size were 100, 250 records would
            // make 3 pieces cut at 83 and 166, of 83, 83 and 84 records.
            const std::size_t pieces = (run.size() + chunk_size - 1) / chunk_size;
            for (std::size_t p = 0; p < pieces; ++p) {
                const auto from = std::ptrdiff_t(run.size() * p / pieces);
                const auto to = std::ptrdiff_t(run.size() * (p + 1) / pieces);
                made({std::make_move_iterator(run.records.begin() + from),
                      std::make_move_iterator(run.records.begin() + to)},
                     run.offset);
            }
        }
    }
    return out;
}

// The latest end of the records at that offset, at least `latest`.
Time ClipList::latest_end_of(const std::vector<Shared<Clip>>& records, Time offset, Time latest) {
    for (const Shared<Clip>& r : records)
        if (const Time e = ClipRef(r, offset).end(); latest < e) latest = e;
    return latest;
}

ClipList::KeyRanges ClipList::measure(const std::vector<Shared<Clip>>& records, Time offset) {
    KeyRanges keys;
    const auto widen = [](KeyRange& range, uint64_t value) {
        range.low = std::min(range.low, value);
        range.high = std::max(range.high, value);
    };
    for (const Shared<Clip>& r : records) {
        widen(keys.id, r->id);
        if (r->link) widen(keys.link, *r->link);
    }
    keys.latest_end = latest_end_of(records, offset, Time{});
    // Records the offset for which latest_end holds; id and link ranges do not depend on it.
    keys.measured_at = offset;
    return keys;
}

Time ClipList::latest_end() const {
    Time latest;
    for (std::size_t k = 0; k < layout_->chunks.size(); ++k) {
        const Chunk& c = layout_->chunks[k];
        // The cached end is used only if the chunk has no pending edit and has not been shifted
        // since it was measured; otherwise its records are gone through again.
        if (layout_->unsettled == k || c.keys.measured_at != c.offset)
            latest = latest_end_of(*c.records, c.offset, latest);
        else if (latest < c.keys.latest_end)
            latest = c.keys.latest_end;
    }
    return latest;
}

// Rebuilds the running totals from from_chunk on, trusting the entry at from_chunk itself. Chunks
// of 4 and 5 records give 0, 4, 9, the last entry being the size of the list.
void ClipList::renumber(Layout& layout, std::size_t from_chunk) {
    layout.firsts.resize(layout.chunks.size() + 1);
    for (std::size_t k = from_chunk; k < layout.chunks.size(); ++k)
        layout.firsts[k + 1] = layout.firsts[k] + layout.chunks[k].records->size();
}

}  // namespace document
