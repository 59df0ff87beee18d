/*
 * Checks ClipList, a list of shared clip records held in chunks, against a plain vector of entries
 * that goes through the same changes. Most tests build both sides, edit them alike and let holds()
 * compare order, starts, chunk layout and the latest end. A clip's start is its record's start
 * plus an offset, so a shift can move later chunks without copying their records. Copies of a list
 * share records and chunks, so many tests keep a copy from before an edit and check that it has
 * not changed and that untouched parts are still the same objects.
 */
#include "document/clip_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace document {
namespace {

// The indices that indices_of gives for the key values `pick` selects, checked against a scan
// of every clip; `absent` are values to look for besides.
std::vector<std::size_t> indices_of(const ClipList& list, ClipList::Key key,
                                    const std::function<bool(uint64_t)>& pick,
                                    std::vector<uint64_t> absent = {}) {
    // The search gets the absent values together with the found ones. A link shared by three clips
    // is pushed three times, so the values can hold duplicates, yet each clip's index must come
    // back once.
    std::vector<uint64_t> values = std::move(absent);
    std::vector<std::size_t> scanned;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto value = key == ClipList::Key::id ? std::optional(list[i]->id) : list[i]->link;
        if (value && pick(*value)) {
            values.push_back(*value);
            scanned.push_back(i);
        }
    }
    std::sort(values.begin(), values.end());
    // The scan collects its indices in ascending order, so the comparison also fixes the order of
    // the result, which remove_ids passes on to remove_at.
    const std::vector<std::size_t> indices = list.indices_of(key, values);
    EXPECT_EQ(indices, scanned) << (key == ClipList::Key::id ? "by id" : "by link");
    return indices;
}

// Removes the clips whose id `remove` picks, as the edits do; whether any went.
bool remove_ids(ClipList& list, const std::function<bool(uint64_t)>& remove) {
    const auto indices = indices_of(list, ClipList::Key::id, remove);
    // remove_at is called with at least one index, so a removal that finds nothing leaves the list
    // sharing all it had.
    if (!indices.empty()) list.remove_at(indices);
    return !indices.empty();
}

using base::Time;

// A clip as the list should hold it; starts and lengths in whole milliseconds.
struct Entry {
    uint64_t id;
    int64_t start_ms;
    std::string name;
    int64_t length_ms = 1;
};

Time ms(int64_t n) {
    return Time::normalize(n, 1000);
}

// Each call makes a new record, so two lists built from the same entries are equal in content but
// share no records.
Shared<Clip> record_of(const Entry& e) {
    Clip c = Clip::create(e.id, AdjustmentSource{}, ms(e.start_ms), ms(e.length_ms));
    c.name = e.name;
    return share(std::move(c));
}

std::vector<Shared<Clip>> records_of(const std::vector<Entry>& entries) {
    std::vector<Shared<Clip>> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(record_of(e));
    return out;
}

// Clips 1..n starting every 2 ms from 0.
std::vector<Entry> spaced(std::size_t n) {
    std::vector<Entry> out;
    // Entry i has id i + 1 and starts at 2 * i ms with length 1, so index 300 holds id 301 at 600
    // ms, and the free millisecond before each start leaves room for a shift back by 1 ms.
    for (std::size_t i = 0; i < n; ++i) out.push_back({i + 1, int64_t(2 * i), ""});
    return out;
}

::testing::AssertionResult same_clip(ClipRef c, const Entry& e, std::size_t i, const char* how) {
    // The start is read through the reference, which adds the offset; the record's own start can
    // be out of date after a shift.
    if (c->id == e.id && c.start() == ms(e.start_ms) && c->name == e.name &&
        c->duration == ms(e.length_ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << how << " clip " << i << ": id " << c->id << " at " << base::format_time(c.start())
           << " named '" << c->name << "', want id " << e.id << " at "
           << base::format_time(ms(e.start_ms)) << " named '" << e.name << "'";
}

// The list holds the entries, read by index and by iteration, in chunks of allowed sizes, and
// ends where the latest of them ends.
::testing::AssertionResult holds(const ClipList& list, const std::vector<Entry>& model) {
    if (list.size() != model.size())
        return ::testing::AssertionFailure() << "size " << list.size() << ", want " << model.size();
    std::size_t i = 0;
    for (const ClipRef c : list) {
        if (auto r = same_clip(c, model[i], i, "iterated"); !r) return r;
        ++i;
    }
    for (i = 0; i < model.size(); ++i)
        if (auto r = same_clip(list[i], model[i], i, "indexed"); !r) return r;
    std::size_t total = 0;
    // chunk_first is also asked for the index after the last chunk, where it must give the size of
    // the list.
    for (std::size_t k = 0; k < list.chunk_count(); ++k) {
        const std::size_t n = list.chunk_first(k + 1) - list.chunk_first(k);
        // Chunks must follow each other without gaps, hold at least one clip and at most
        // chunk_size, and agree with their record count.
        if (list.chunk_first(k) != total || n == 0 || n > ClipList::chunk_size ||
            list.chunk_records(k)->size() != n)
            return ::testing::AssertionFailure()
                   << "chunk " << k << " from " << list.chunk_first(k) << " holds " << n;
        total += n;
    }
    if (total != model.size())
        return ::testing::AssertionFailure() << "chunks hold " << total << " clips";
    // Starting at 0 makes the end of an empty list 0. All entries are looked at because a long
    // early clip can end after the later ones.
    int64_t latest_ms = 0;
    for (const Entry& e : model) latest_ms = std::max(latest_ms, e.start_ms + e.length_ms);
    if (list.latest_end() != ms(latest_ms))
        return ::testing::AssertionFailure() << "ends at " << base::format_time(list.latest_end())
                                             << ", want " << base::format_time(ms(latest_ms));
    return ::testing::AssertionSuccess();
}

TEST(ClipList, ReadsBackWhatItWasBuiltFrom) {
    // 255, 256 and 257 lie around the end of the first chunk, and 100000 needs many chunks.
    for (const std::size_t n : {0, 1, 255, 256, 257, 1000, 100000}) {
        SCOPED_TRACE(n);
        const std::vector<Entry> model = spaced(n);
        const ClipList list(records_of(model));
        ASSERT_TRUE(holds(list, model));
        EXPECT_EQ(list.empty(), n == 0);
        const auto b = list.begin();
        const auto e = list.end();
        EXPECT_EQ(e - b, std::ptrdiff_t(n));
        std::size_t back = n;
        for (auto it = e; it != b;) {
            --it;
            --back;
            ASSERT_EQ(it.index(), back);
            ASSERT_EQ(it->start(), ms(int64_t(2 * back)));
        }
        for (const std::size_t i : {std::size_t{0}, std::size_t{1}, n / 2, std::size_t{255},
                                    std::size_t{256}, std::size_t{257}, n - 1}) {
            // For n = 0, n - 1 wraps round to the largest value; this check skips it, and also the
            // fixed indices beyond a short list.
            if (i >= n) continue;
            const auto d = std::ptrdiff_t(i);
            const Time start = ms(int64_t(2 * i));
            EXPECT_EQ((b + d)->start(), start) << i;
            EXPECT_EQ((d + b).index(), i);
            EXPECT_EQ(b[d]->id, i + 1);
            EXPECT_EQ((e - (std::ptrdiff_t(n) - d)).index(), i);
            auto it = e;
            it -= std::ptrdiff_t(n) - d;
            EXPECT_EQ((*it)->id, i + 1);
            EXPECT_EQ((it++)->start(), start);
            EXPECT_EQ(it - b, d + 1);
            EXPECT_TRUE(b + d < it && it <= e);
            EXPECT_EQ((--it)->start(), start);
            EXPECT_EQ(list.placed_clips()[i]->start, start);
        }
        if (n > 0) {
            EXPECT_EQ(list[0]->id, 1u);
            EXPECT_EQ(list.back()->id, n);
        }
    }
}

// An index for a change: the front, the end, near a chunk edge or anywhere.
std::size_t pick(std::mt19937& rng, const ClipList& list, bool past_end) {
    // With past_end the size itself is allowed, for an insertion after the last clip.
    const std::size_t n = list.size() + (past_end ? 1 : 0);
    if (n == 0) return 0;
    switch (rng() % 4) {
        case 0:
            return 0;
        case 1:
            return n - 1;
        case 2: {
            // With past_end an empty list has n = 1 and gets this far; without this check the
            // remainder below would divide by zero.
            if (list.chunk_count() == 0) return 0;
            const std::size_t edge = list.chunk_first(rng() % list.chunk_count());
            // near is one too high, so that the subtraction below cannot go under zero for the
            // first chunk: an edge at 256 gives 255, 256 or 257, with n - 1 as the upper bound.
            const std::size_t near = edge + rng() % 3;
            return std::min(near > 0 ? near - 1 : 0, n - 1);
        }
        default:
            return rng() % n;
    }
}

// `count` new clips that keep the start order in place of the clips [from, to); their lengths
// let them overlap.
std::vector<Entry> fresh(std::mt19937& rng, const std::vector<Entry>& model, std::size_t from,
                         std::size_t to, std::size_t count, uint64_t& next_id) {
    // The new starts lie between those of the clips on both sides, ends included, so equal starts
    // occur. The + 1 in the remainder below keeps the divisor above zero when hi equals lo.
    const int64_t lo = from > 0 ? model[from - 1].start_ms : 0;
    const int64_t hi = to < model.size() ? model[to].start_ms : lo + 1000;
    std::vector<Entry> out;
    // Braced values are evaluated from left to right, so the entry takes the id before next_id++
    // moves on. Lengths run from 1 to 3001 ms: id 10000 gives 79190000 % 3001 = 2613 and so a
    // length of 2614 ms.
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({next_id, lo + int64_t(rng() % uint64_t(hi - lo + 1)), "",
                       1 + int64_t(next_id++ * 7919 % 3001)});
    // The ids move with their entries, so they are no longer in ascending order along the list,
    // and a search by id has to cope with that.
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.start_ms < b.start_ms; });
    return out;
}

TEST(ClipList, RandomChangesMatchAPlainVector) {
    std::mt19937 rng(20261221);
    std::vector<Entry> model = spaced(700);
    ClipList list(records_of(model));
    uint64_t next_id = 10000;
    // The snapshot shares its records with the list; a change that wrote into a shared record
    // would show up in it.
    ClipList snapshot = list;
    std::vector<Entry> snapshot_model = model;
    for (int step = 0; step < 3000; ++step) {
        const bool shrink = model.size() > 2500;
        // Above 2500 clips the step is an erase, which keeps the list from growing without bound.
        const unsigned op = shrink ? 2 : rng() % 8;
        std::string what;
        if (op == 0) {
            const std::size_t at = pick(rng, list, true);
            const Entry e = fresh(rng, model, at, at, 1, next_id)[0];
            list.insert(at, record_of(e));
            model.insert(model.begin() + std::ptrdiff_t(at), e);
            what = "insert at " + std::to_string(at);
        } else if (op == 1 && !model.empty()) {
            const std::size_t i = pick(rng, list, false);
            const Entry e = fresh(rng, model, i, i + 1, 1, next_id)[0];
            list.set(i, record_of(e));
            model[i] = e;
            what = "set " + std::to_string(i);
        } else if (op == 2 && !model.empty()) {
            const std::size_t first = pick(rng, list, false);
            const std::size_t count = std::min<std::size_t>(1 + rng() % 300, model.size() - first);
            list.replace(first, count, {});
            model.erase(model.begin() + std::ptrdiff_t(first),
                        model.begin() + std::ptrdiff_t(first + count));
            what = "erase " + std::to_string(count) + " from " + std::to_string(first);
        } else if (op == 3) {
            const std::size_t first = pick(rng, list, true);
            // first may be one past the last clip; count is then 0 and the replacement is an
            // append.
            const std::size_t count = std::min<std::size_t>(rng() % 300, model.size() - first);
            const std::vector<Entry> added =
                fresh(rng, model, first, first + count, rng() % 300, next_id);
            list.replace(first, count, records_of(added));
            model.erase(model.begin() + std::ptrdiff_t(first),
                        model.begin() + std::ptrdiff_t(first + count));
            model.insert(model.begin() + std::ptrdiff_t(first), added.begin(), added.end());
            what = "replace " + std::to_string(count) + " from " + std::to_string(first) + " by " +
                   std::to_string(added.size());
        } else if ((op == 4 || op == 5) && !model.empty()) {
            const std::size_t first = pick(rng, list, false);
            // This is how far back the clip can move before it passes its predecessor's start, or
            // time 0 for the first clip. The shift runs from -room to 499: with room 20 the
            // remainder lies in 0..519 and delta in -20..499.
            const int64_t room =
                model[first].start_ms - (first > 0 ? model[first - 1].start_ms : 0);
            const int64_t delta = int64_t(rng() % uint64_t(room + 500)) - room;
            list.shift_from_index(first, ms(delta));
            for (std::size_t i = first; i < model.size(); ++i) model[i].start_ms += delta;
            what = "shift from " + std::to_string(first) + " by " + std::to_string(delta);
        } else if (op == 6 && !model.empty()) {
            // edits of the keys too, which the next searches and changes must see
            const std::size_t i = pick(rng, list, false);
            model[i].name = "edit " + std::to_string(step);
            ClipBody& body = list.edit_body(i);
            body.name = model[i].name;
            // About a third of the edits give the clip a new id, in list and model alike, so a
            // search by id must not rely on ids it saw before the edit.
            if (rng() % 3 == 0) body.id = model[i].id = next_id++;
            if (step % 2 == 0) {
                model[i].length_ms = 1 + step * 13 % 4001;
                body.duration = ms(model[i].length_ms);
            }
            // Links run from 0 to 63 and a quarter of these edits remove the link, so the searches
            // below can take 64 as a link that no edit gives. The model holds no links; indices_of
            // checks them against a scan of the list.
            if (rng() % 2 == 0)
                body.link = rng() % 4 == 0 ? std::nullopt : std::optional(rng() % 64);
            what = "edit " + std::to_string(i);
        } else if (op == 7 && rng() % 8 == 0) {
            const uint64_t m = 2 + rng() % 9;
            const auto remove = [m](uint64_t id) { return id % m == 0; };
            const bool any = std::any_of(model.begin(), model.end(),
                                         [&](const Entry& e) { return remove(e.id); });
            EXPECT_EQ(remove_ids(list, remove), any);
            std::erase_if(model, [&](const Entry& e) { return remove(e.id); });
            what = "remove ids divisible by " + std::to_string(m);
        } else {
            continue;
        }
        ASSERT_TRUE(holds(list, model)) << "step " << step << ": " << what;
        // a few identifiers and link groups present, between and beyond those of the list
        const uint64_t a = rng() % next_id, b = rng() % next_id;
        // Ids start at 1 and next_id is the next one to be given, so 0 and next_id are absent, as
        // is the largest value.
        indices_of(list, ClipList::Key::id,
                   [&](uint64_t id) { return id == a || id == b || id % 97 == 0; },
                   {0, next_id, UINT64_MAX});
        indices_of(list, ClipList::Key::link, [&](uint64_t link) { return link % 7 == a % 7; },
                   {64, UINT64_MAX});
        if (step % 100 == 0) {
            ASSERT_TRUE(holds(snapshot, snapshot_model)) << "snapshot at step " << step;
            snapshot = list;
            snapshot_model = model;
        }
    }
}

// The clips before `first`, and those of the chunks other than the one holding it, keep their
// records.
::testing::AssertionResult keeps_untouched(const ClipList& after, const ClipList& before,
                                           std::size_t first) {
    // The index must be one the list holds, which the caller sees to by skipping this check for a
    // shift from beyond the last clip.
    const std::size_t split = before.chunk_of(first);
    // Records are compared by address: later chunks may move by an offset, but their clips must
    // not be copied. In the chunk that holds first, the clips from first on are free to get new
    // records.
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((i < first || before.chunk_of(i) != split) && after[i].record() != before[i].record())
            return ::testing::AssertionFailure() << "clip " << i << " copied";
    return ::testing::AssertionSuccess();
}

TEST(ClipList, ShiftMovesTheClipsFromTheIndexAndKeepsTheOthersShared) {
    struct Case {
        std::size_t size;
        std::size_t first;
        int64_t delta_ms;
    };
    const std::vector<Case> cases = {
        {1, 0, 5000},    {10, 0, 5000},  {10, 1, 5000},   {10, 9, -1},        {300, 1, 7},
        {300, 150, 7},   {300, 299, 7},  {1000, 0, 0},    {1000, 256, 3},     {1000, 257, 3},
        {1000, 500, -1}, {1000, 999, 9}, {1000, 1000, 9}, {100000, 50001, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size << " clips from " << c.first << " by " << c.delta_ms << " ms");
        const std::vector<Entry> model = spaced(c.size);
        ClipList list(records_of(model));
        const ClipList before = list;
        list.shift_from_index(c.first, ms(c.delta_ms));
        ASSERT_TRUE(holds(before, model)) << "the copy from before is unchanged";
        // A shift by 0 or from beyond the last clip must leave the very same storage, not an equal
        // copy.
        if (c.delta_ms == 0 || c.first >= c.size) {
            EXPECT_TRUE(list.same_as(before)) << "nothing moves";
            continue;
        }
        std::vector<Entry> moved = model;
        for (std::size_t i = c.first; i < moved.size(); ++i) moved[i].start_ms += c.delta_ms;
        ASSERT_TRUE(holds(list, moved));
        EXPECT_TRUE(keeps_untouched(list, before, c.first));
        for (std::size_t i = 0; i < c.size; ++i) {
            // clip() and placed() give the clip with the offset already applied, unlike record().
            ASSERT_EQ(list[i].clip().start, ms(moved[i].start_ms)) << i;
            ASSERT_EQ(list[i].placed()->start, ms(moved[i].start_ms)) << i;
        }
    }
}

TEST(ClipList, EditBodyCopiesASharedRecordOnly) {
    const std::vector<Entry> model = spaced(1000);
    ClipList list(records_of(model));
    // After this the clips at 600 and 999 stand at moved starts, so the edits are tried on both
    // sides of a shift.
    list.shift_from_index(500, ms(10));
    const ClipList before = list;
    for (const std::size_t i : {0, 255, 256, 600, 999}) {
        SCOPED_TRACE(i);
        ClipList edited = before;
        edited.edit_body(i).name = "changed";
        EXPECT_EQ(edited[i]->name, "changed");
        EXPECT_EQ(edited[i].start(), before[i].start()) << "the start stays";
        EXPECT_EQ(before[i]->name, "") << "the list from before is unchanged";
        EXPECT_NE(edited[i].record(), before[i].record());
        for (std::size_t j = 0; j < before.size(); ++j) {
            if (j != i) {
                ASSERT_EQ(edited[j].record(), before[j].record()) << j;
            }
        }
        // Chunks that do not hold the clip must remain the same objects, so an edit copies the
        // records of one chunk at most.
        for (std::size_t k = 0; k < before.chunk_count(); ++k) {
            if (k != before.chunk_of(i)) {
                EXPECT_EQ(edited.chunk_records(k), before.chunk_records(k)) << "chunk " << k;
            }
        }
        // After the first edit no other list holds this record, so the next edit need not copy it
        // and the address stays.
        const Clip* const alone = edited[i].record();
        edited.edit_body(i).name = "again";
        EXPECT_EQ(edited[i].record(), alone) << "a record held alone changes in place";
        EXPECT_EQ(edited[i]->name, "again");
    }
}

TEST(ClipList, RemovesTheClipsAtTheIndicesFound) {
    struct Case {
        const char* what;
        std::size_t size;
        std::function<bool(uint64_t)> remove;
    };
    const std::vector<Case> cases = {
        {"none of none", 0, [](uint64_t) { return true; }},
        {"none", 1000, [](uint64_t) { return false; }},
        {"all", 1000, [](uint64_t) { return true; }},
        {"every other", 1000, [](uint64_t id) { return id % 2 == 0; }},
        {"the first chunk", 1000, [](uint64_t id) { return id <= 256; }},
        {"all but one", 1000, [](uint64_t id) { return id != 700; }},
        {"the last", 1000, [](uint64_t id) { return id == 1000; }},
        {"the only one", 1, [](uint64_t) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> model = spaced(c.size);
        ClipList list(records_of(model));
        // The shift gives the later clips moved starts, so the removal is tested on those as well;
        // on the empty list it does nothing.
        list.shift_from_index(c.size / 3, ms(1));
        for (std::size_t i = c.size / 3; i < c.size; ++i) model[i].start_ms += 1;
        const ClipList before = list;
        std::vector<Entry> kept;
        std::copy_if(model.begin(), model.end(), std::back_inserter(kept),
                     [&](const Entry& e) { return !c.remove(e.id); });
        const bool any = kept.size() != c.size;
        EXPECT_EQ(remove_ids(list, c.remove), any);
        ASSERT_TRUE(holds(list, kept));
        EXPECT_EQ(list.same_as(before), !any);
        EXPECT_TRUE(holds(before, model)) << "the list from before is unchanged";
    }
}

TEST(ClipList, EqAndSameAs) {
    const std::vector<Entry> model = spaced(600);
    const ClipList base(records_of(model));
    struct Case {
        const char* what;
        std::function<ClipList()> other;
        bool same;
        bool eq;
    };
    // Of these cases same_as holds for the plain copy alone: the same records in a new list, or a
    // shift undone by its opposite, give eq without same_as.
    const std::vector<Case> cases = {
        {"a copy", [&] { return base; }, true, true},
        {"the same records in a new list", [&] { return ClipList(base.placed_clips()); }, false,
         true},
        {"equal records", [&] { return ClipList(records_of(model)); }, false, true},
        {"a renamed clip",
         [&] {
             ClipList l = base;
             l.edit_body(300).name = "x";
             return l;
         },
         false, false},
        {"shifted",
         [&] {
             ClipList l = base;
             l.shift_from_index(300, ms(1));
             return l;
         },
         false, false},
        {"shifted and back",
         [&] {
             ClipList l = base;
             l.shift_from_index(300, ms(1));
             l.shift_from_index(300, ms(-1));
             return l;
         },
         false, true},
        {"one clip fewer",
         [&] {
             ClipList l = base;
             l.replace(599, 1, {});
             return l;
         },
         false, false},
        {"empty", [] { return ClipList(); }, false, false},
    };
    for (const Case& c : cases) {
        const ClipList other = c.other();
        EXPECT_EQ(base.same_as(other), c.same) << c.what;
        EXPECT_EQ(base.eq(other), c.eq) << c.what;
        // Asked both ways round, since the two lists may reach the same starts through different
        // offsets.
        EXPECT_EQ(other.eq(base), c.eq) << c.what;
    }
    EXPECT_TRUE(ClipList().eq(ClipList()));

    // Moved by chunk offsets or built at the new starts: the same clips.
    ClipList shifted = base;
    shifted.shift_from_index(0, ms(5));
    std::vector<Entry> later = model;
    for (Entry& e : later) e.start_ms += 5;
    EXPECT_TRUE(shifted.eq(ClipList(records_of(later))));
    EXPECT_TRUE(ClipList(records_of(later)).eq(shifted));
}

// The runs a list shares with the one it was edited from, against a clip-by-clip count, with
// lists of every relative length; the back run may have moved, the front run may not.
TEST(ClipList, SharedRunsAtBothEnds) {
    const ClipList base(records_of(spaced(1000)));
    // The offset must match as well, since a clip with the same record but another offset starts
    // elsewhere.
    const auto front_by_clip = [](const ClipList& a, const ClipList& b) {
        std::size_t i = 0;
        while (i < std::min(a.size(), b.size()) && a[i].record() == b[i].record() &&
               a[i].offset() == b[i].offset())
            ++i;
        return i;
    };
    // Offsets are left out here, so a run that was shifted as a whole still counts.
    const auto back_by_clip = [](const ClipList& a, const ClipList& b, std::size_t limit) {
        std::size_t n = 0;
        while (n < limit && a[a.size() - 1 - n].record() == b[b.size() - 1 - n].record()) ++n;
        return n;
    };
    struct Case {
        const char* what;
        std::function<void(ClipList&)> edit;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ClipList&) {}},
        {"a shift from the middle", [](ClipList& l) { l.shift_from_index(600, ms(1)); }},
        {"a shift from a chunk's first clip",
         [](ClipList& l) { l.shift_from_index(ClipList::chunk_size, ms(-1)); }},
        {"one clip removed", [](ClipList& l) { l.replace(500, 1, {}); }},
        {"all but fifteen removed", [](ClipList& l) { l.replace(10, 985, {}); }},
        {"five hundred clips added",
         [](ClipList& l) {
             std::vector<Entry> added;
             for (uint64_t k = 0; k < 500; ++k) added.push_back({5000 + k, 201, ""});
             l.replace(100, 0, records_of(added));
         }},
        {"one clip renamed", [](ClipList& l) { l.edit_body(700).name = "x"; }},
        {"the last clip replaced",
         [](ClipList& l) {
             l.set(999, record_of({9, 1998, ""}));
         }},
        {"the first clip replaced",
         [](ClipList& l) {
             l.set(0, record_of({9, 0, ""}));
         }},
        {"everything rebuilt", [](ClipList& l) { l = ClipList(l.placed_clips()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipList changing = base;
        c.edit(changing);
        // The const reference gives both pointers the same type, which the braced list of pairs in
        // the loop needs.
        const ClipList& edited = changing;
        for (const auto& [now, before] : {std::pair{&edited, &base}, std::pair{&base, &edited}}) {
            const std::size_t front = now->shared_front(*before);
            EXPECT_EQ(front, front_by_clip(*now, *before));
            // The limit keeps the back run from counting clips of the front run again. With clip
            // 500 of 1000 removed, front is 500, the limit is min(999, 1000) - 500 = 499, and the
            // 499 clips after the gap are shared. An unchanged list has front 1000 and limit 0.
            const std::size_t limit = std::min(now->size(), before->size()) - front;
            EXPECT_EQ(now->shared_back(*before, limit), back_by_clip(*now, *before, limit));
        }
    }
}

}  // namespace
}  // namespace document
