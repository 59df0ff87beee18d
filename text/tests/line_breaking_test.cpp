#include "text/line_breaking.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace text {
namespace {

using Breaks = std::vector<std::pair<std::size_t, float>>;

LineItem box(float width, std::uint64_t start = 0, std::uint64_t end = 0) {
    return {start, end, width, item_box, 0, 0, 0, 0};
}
LineItem glue(float width, float stretch, float shrink, std::uint64_t start = 0,
              std::uint64_t end = 0) {
    return {start, end, width, item_glue, 0, stretch, shrink, 0};
}
LineItem penalty(float value, float width = 0, bool flagged = false, std::uint64_t at = 0) {
    return {at, at, width, item_penalty, std::uint8_t(flagged), 0, 0, value};
}
LineItem fill(std::uint64_t at = 0) {
    return {at, at, 0, item_glue, 0, fill_stretch, 0, 0};
}
LineItem forced(std::uint64_t at = 0) {
    return penalty(-forbidden_break, 0, false, at);
}

// Lines of the given widths, by slots found in advance.
SlotContext widths(std::vector<float> line_widths) {
    SlotContext slots;
    for (float w : line_widths) {
        slots.slots.push_back({1, 0, 0, w, 0});
        slots.placements.push_back({1, 0, 0});
    }
    return slots;
}

std::vector<std::size_t> items_of(const std::optional<Breaks>& breaks) {
    std::vector<std::size_t> out;
    if (breaks) {
        for (const auto& b : *breaks) out.push_back(b.first);
    }
    return out;
}

// An independent scorer: the demerits of every line of a break sequence under one pass, or
// nothing when a line is not allowed.
struct Scored {
    float total = 0;
    std::vector<float> ratios;
};

bool is_forced_penalty(const LineItem& i) {
    return i.kind == item_penalty && i.value <= -10000;
}

std::optional<Scored> score(const std::vector<LineItem>& items,
                            const std::vector<std::size_t>& breaks,
                            const std::vector<float>& line_widths, std::size_t pass) {
    const float tolerance = pass == 0 ? 100 : pass == 1 ? 200 : std::numeric_limits<float>::max();
    const bool final = pass == 2;
    Scored out;
    std::size_t first = 0;
    while (first < items.size() && items[first].kind == item_penalty && items[first].value > -10000)
        ++first;
    int previous_fitness = 1;
    bool previous_hyphen = false;
    for (std::size_t line = 0; line < breaks.size(); ++line) {
        const std::size_t b = breaks[line];
        const LineItem& at = items[b];
        if (b < first) return std::nullopt;
        // The break must be allowed: a penalty below 10000 or a glue after a box or tab that
        // is not right before a forced break.
        if (at.kind == item_penalty) {
            if (at.value >= 10000) return std::nullopt;
            if (pass == 0 && at.flagged && at.width > 0 && at.value > -10000) return std::nullopt;
        } else if (at.kind == item_glue) {
            if (b == 0 || (items[b - 1].kind != item_box && items[b - 1].kind != item_tab))
                return std::nullopt;
            if (b + 1 < items.size() && is_forced_penalty(items[b + 1])) return std::nullopt;
        } else {
            return std::nullopt;
        }
        float length = 0, stretch = 0, shrink = 0;
        for (std::size_t i = first; i < b; ++i) {
            if (is_forced_penalty(items[i])) return std::nullopt;  // a forced break passed over
            if (items[i].kind != item_penalty) length += items[i].width;
            if (items[i].kind == item_glue) {
                stretch += items[i].stretch;
                shrink += items[i].shrink;
            }
        }
        if (at.kind == item_penalty) length += at.width;
        const float width = std::max(line < line_widths.size() ? line_widths[line] : 1e6f, 1.0f);
        float r;
        if (std::abs(length - width) < 0.001f) {
            r = 0;
        } else if (width > length) {
            r = stretch >= 1e6f ? 0 : stretch <= 0 ? 10000 : (width - length) / stretch;
        } else {
            r = shrink <= 0 ? -10000 : (width - length) / shrink;
        }
        float d;
        if (r < -1) {
            if (!final) return std::nullopt;
            d = (length - width) * 10000 + 1e9f;
        } else {
            if (!final && r > tolerance) return std::nullopt;
            const float magnitude = std::abs(r);
            const float badness = magnitude >= 10000
                                      ? 10000
                                      : std::min(100 * magnitude * magnitude * magnitude, 10000.0f);
            d = (10 + badness) * (10 + badness);
        }
        const float p = at.kind == item_penalty ? at.value : 0;
        if (p >= 0)
            d += p * p;
        else if (p > -10000)
            d -= p * p;
        if (previous_hyphen && at.flagged) d += 3000;
        const int fitness = r < -0.5f ? 0 : r <= 0.5f ? 1 : r <= 1 ? 2 : 3;
        if (std::abs(fitness - previous_fitness) >= 2) d += 100;
        out.total += d;
        out.ratios.push_back(std::max(r, -1.0f));
        previous_fitness = fitness;
        previous_hyphen = at.kind == item_penalty && at.flagged && at.width > 0;
        first = b + 1;
        while (first < items.size() && items[first].kind != item_box &&
               items[first].kind != item_tab && !is_forced_penalty(items[first]))
            ++first;
        if (line + 1 < breaks.size() && breaks[line + 1] < first) return std::nullopt;
    }
    return out;
}

TEST(TotalFit, EqualsAnExhaustiveSearchOnRandomParagraphs) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0, 1);
    int compared = 0;
    for (int round = 0; round < 500; ++round) {
        std::vector<LineItem> items;
        const int count = 3 + int(unit(random) * 11);
        while (int(items.size()) < count - 1) {
            // Penalties follow boxes, as in the items of text.
            const bool after_box = !items.empty() && items.back().kind == item_box;
            const float pick = after_box ? unit(random) : 0.75f * unit(random);
            if (pick < 0.45f) {
                items.push_back(box(5 + 55 * unit(random)));
            } else if (pick < 0.75f) {
                const float w = 3 + 6 * unit(random);
                items.push_back(glue(w, 6 * unit(random), w * 0.6f * unit(random)));
            } else if (pick < 0.88f) {
                items.push_back(penalty(50, 2 + 3 * unit(random), true));
            } else if (pick < 0.97f) {
                items.push_back(penalty(std::round(200 * unit(random) - 50)));
            } else {
                items.push_back(forced());
            }
        }
        // A penalty with a width stands before a box, never before the end.
        if (items.back().kind == item_penalty) items.push_back(box(5 + 55 * unit(random)));
        if (unit(random) < 0.5f) items.push_back(fill());
        items.push_back(forced());
        std::vector<float> line_widths;
        for (int i = 0; i < 14; ++i) line_widths.push_back(30 + 90 * unit(random));
        TextParagraph paragraph;
        paragraph.max_hyphen_lines = 0;
        LineContext context;
        context.paragraph = &paragraph;
        // The final pass keeps one candidate per fitness class even where lines differ in
        // width, so it is not always the least-demerit sequence; it finds one all the same.
        SlotContext final_slots = widths(line_widths);
        EXPECT_TRUE(break_lines_total_fit(items, context, final_slots, 2)) << round;
        for (std::size_t pass = 0; pass < 2; ++pass) {
            // Every set of breaks that ends at the last item.
            std::optional<Scored> best;
            std::vector<std::size_t> best_breaks;
            bool tie = false;
            const std::size_t free = items.size() - 1;
            for (std::uint32_t mask = 0; mask < (1u << free); ++mask) {
                std::vector<std::size_t> breaks;
                for (std::size_t i = 0; i < free; ++i) {
                    if (mask & (1u << i)) breaks.push_back(i);
                }
                breaks.push_back(items.size() - 1);
                const auto s = score(items, breaks, line_widths, pass);
                if (!s) continue;
                if (best && s->total == best->total) tie = true;
                if (!best || s->total < best->total) {
                    best = s;
                    best_breaks = breaks;
                    tie = false;
                }
            }
            SlotContext slots = widths(line_widths);
            const auto found = break_lines_total_fit(items, context, slots, pass);
            ASSERT_EQ(found.has_value(), best.has_value()) << "round " << round << " pass " << pass;
            if (!found) continue;
            const auto ours = score(items, items_of(found), line_widths, pass);
            ASSERT_TRUE(ours) << round;
            EXPECT_EQ(ours->total, best->total) << "round " << round << " pass " << pass;
            if (!tie) {
                EXPECT_EQ(items_of(found), best_breaks) << "round " << round << " pass " << pass;
                // Prefix sums and running sums round differently.
                for (std::size_t i = 0; i < found->size(); ++i)
                    EXPECT_NEAR((*found)[i].second, best->ratios[i],
                                1e-4f * std::max(1.0f, std::abs(best->ratios[i])))
                        << round;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 200);
}

TEST(TotalFit, PassesAcceptLinesAsTheirToleranceAllows) {
    TextParagraph paragraph;
    LineContext context;
    context.paragraph = &paragraph;
    const auto run = [&](const std::vector<LineItem>& items, std::vector<float> w,
                         std::size_t pass) {
        SlotContext slots = widths(w);
        return break_lines_total_fit(items, context, slots, pass);
    };
    // A fill glue: ratio 0 in the first pass.
    const std::vector<LineItem> filled = {box(10), fill(), forced()};
    EXPECT_EQ(run(filled, {100}, 0), (Breaks{{2, 0}}));
    // A box directly before the forced break has no stretch: r = 10000, so only the final pass
    // takes it, and the line's ratio is 0.
    const std::vector<LineItem> bare = {box(10), forced()};
    EXPECT_FALSE(run(bare, {100}, 0));
    EXPECT_FALSE(run(bare, {100}, 1));
    EXPECT_EQ(run(bare, {100}, 2), (Breaks{{1, 10000}}));
    SlotContext slots = widths({100});
    EXPECT_EQ(break_lines(bare, context, slots), (std::vector<LineRange>{{0, 0, 0, 0, 0, 1}}));
    // A word wider than the line: only the final pass, overfull.
    const std::vector<LineItem> wide = {box(150), fill(), forced()};
    EXPECT_FALSE(run(wide, {100}, 0));
    EXPECT_FALSE(run(wide, {100}, 1));
    EXPECT_EQ(run(wide, {100}, 2), (Breaks{{2, -1}}));
}

TEST(TotalFit, HyphenLimitRefusesTheLineAfterTheLimit) {
    // Five pieces of 50 that each fill a line of 52 with their hyphen.
    std::vector<LineItem> items;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) items.push_back(penalty(50, 2, true));
        items.push_back(box(50));
    }
    items.push_back(fill());
    items.push_back(forced());
    TextParagraph paragraph;
    LineContext context;
    context.paragraph = &paragraph;
    const std::vector<std::size_t> five_lines = {1, 3, 5, 7, 10};
    for (const std::uint8_t limit : {0, 3, 4}) {
        paragraph.max_hyphen_lines = limit;
        SlotContext slots = widths(std::vector<float>(6, 52));
        const auto second = break_lines_total_fit(items, context, slots, 1);
        EXPECT_EQ(items_of(second), limit == 3 ? std::vector<std::size_t>{} : five_lines)
            << int(limit);
        SlotContext final_slots = widths(std::vector<float>(6, 52));
        EXPECT_EQ(items_of(break_lines_total_fit(items, context, final_slots, 2)), five_lines);
    }
}

TEST(FirstFit, TabsMoveThePenToTheirStops) {
    // "a", tab, "b", space, "c": 5 per byte, the tab 0; stops at 40.
    const std::string text = "a\tb c";
    const std::vector<float> prefix = {0, 5, 5, 10, 15, 20};
    TextParagraph paragraph;
    paragraph.text = text;
    paragraph.tab_stops = {{tab_left, 40, no_leader}};
    const std::vector<LineItem> items = {
        box(5, 0, 1), {1, 2, 0, item_tab}, box(5, 2, 3), glue(5, 1, 1, 3, 4), box(5, 4, 5), fill(5),
        forced(5)};
    LineContext context;
    context.paragraph = &paragraph;
    context.text = text;
    context.prefix = prefix;
    context.first_fit = needs_first_fit(paragraph, 0);
    ASSERT_TRUE(context.first_fit);
    // With the stop the line is 40 + 5 + 5 + 5 = 55 long.
    SlotContext wide = widths({55, 55});
    EXPECT_EQ(break_lines(items, context, wide).size(), 1u);
    SlotContext narrow = widths({50, 50});
    const auto lines = break_lines(items, context, narrow);
    ASSERT_EQ(lines.size(), 2u);
    // The glue broke with no stretch before it: r = 10000, kept as 0.
    EXPECT_EQ(lines[0], (LineRange{0, 3, 4, 0, 0, 0}));
    // Total fit reads the tab as its own width and keeps one line.
    context.first_fit = false;
    SlotContext total = widths({50, 50});
    EXPECT_EQ(break_lines(items, context, total).size(), 1u);
    paragraph.text = "a b c";
    EXPECT_FALSE(needs_first_fit(paragraph, 0));
    paragraph.first_fit = 1;
    EXPECT_TRUE(needs_first_fit(paragraph, 0));
    paragraph.first_fit = 0;
    paragraph.text = "\tab";
    EXPECT_FALSE(needs_first_fit(paragraph, 1));
}

TEST(FirstFit, DecimalTabAlignsOnItsCharacter) {
    // A tab, a number and " x", 5 per byte; a stop on the full stop at 100.
    const struct {
        std::string number;
        float fits;  // the narrowest line that holds it all
    } cases[] = {{"12.50", 125}, {"1250", 100}};
    for (const auto& c : cases) {
        const std::string text = "\t" + c.number + " x";
        std::vector<float> prefix = {0, 0};
        for (std::size_t i = 1; i < text.size(); ++i) prefix.push_back(prefix.back() + 5);
        TextParagraph paragraph;
        paragraph.text = text;
        paragraph.tab_stops = {{U'.', 100, no_leader}};
        const std::size_t n = c.number.size();
        const std::vector<LineItem> items = {{0, 1, 0, item_tab},
                                             box(5 * float(n), 1, 1 + n),
                                             glue(5, 0, 0, 1 + n, 2 + n),
                                             box(5, 2 + n, 3 + n),
                                             forced(3 + n)};
        LineContext context;
        context.paragraph = &paragraph;
        context.text = text;
        context.prefix = prefix;
        context.first_fit = true;
        SlotContext exact = widths({c.fits, c.fits});
        EXPECT_EQ(break_lines(items, context, exact).size(), 1u) << c.number;
        SlotContext less = widths({c.fits - 1, c.fits - 1});
        EXPECT_EQ(break_lines(items, context, less).size(), 2u) << c.number;
    }
}

TEST(TabStops, NextStopLiesMoreThanAHundredthBeyond) {
    TextParagraph paragraph;
    paragraph.tab_stops = {{tab_right, 100, no_leader}, {tab_centre, 50, no_leader}};
    paragraph.tab_interval = 36;
    const SortedTabStops stops = sorted_tab_stops(paragraph);
    ASSERT_EQ(stops.stops.size(), 2u);
    EXPECT_EQ(stops.stops[0].position, 50);
    const std::pair<float, TabTarget> cases[] = {
        {0, {tab_centre, 50}},      {49.995f, {tab_right, 100}}, {99.98f, {tab_right, 100}},
        {99.995f, {tab_left, 108}}, {100, {tab_left, 108}},      {130, {tab_left, 144}}};
    for (const auto& [x, target] : cases) EXPECT_EQ(next_tab_stop(stops, x), target) << x;
    TextParagraph none;
    none.tab_interval = 0.25f;
    const SortedTabStops defaults = sorted_tab_stops(none);
    EXPECT_EQ(defaults.interval, 1);
    EXPECT_EQ(next_tab_stop(defaults, 10), (TabTarget{tab_left, 11}));
    none.tab_interval = 36;
    EXPECT_EQ(next_tab_stop(sorted_tab_stops(none), 10), (TabTarget{tab_left, 36}));
    EXPECT_EQ(next_tab_stop(sorted_tab_stops(none), 36), (TabTarget{tab_left, 72}));
}

TEST(DecimalOffset, MeasuresToTheCharactersFirstOccurrence) {
    const std::string text = "ab.c\u00E9.d";
    std::vector<float> prefix;
    for (std::size_t i = 0; i <= text.size(); ++i) prefix.push_back(float(i) * 2);
    EXPECT_EQ(find_decimal_offset(prefix, text, 0, text.size(), U'.'), 4);
    EXPECT_EQ(find_decimal_offset(prefix, text, 3, text.size(), U'.'), 6);
    EXPECT_EQ(find_decimal_offset(prefix, text, 0, text.size(), U'\u00E9'), 8);
    EXPECT_FALSE(find_decimal_offset(prefix, text, 0, 2, U'.'));
    EXPECT_FALSE(find_decimal_offset(prefix, text, 5, 7, U'.'));  // inside é
    EXPECT_FALSE(find_decimal_offset(prefix, text, 0, 99, U'.'));
}

TEST(LineRanges, TrailingSpacesLieBetweenEndAndNext) {
    // "ab  cd-ef": box, glue of two spaces, box, flagged penalty, box, fill, forced.
    const std::vector<LineItem> items = {box(10, 0, 2), glue(5, 1, 1, 2, 4),
                                         box(10, 4, 6), penalty(50, 3, true, 6),
                                         box(10, 6, 8), fill(8),
                                         forced(8)};
    const auto lines = line_ranges(items, Breaks{{1, 0.5f}, {3, -0.25f}, {6, 20000}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (LineRange{0, 2, 4, 0.5f, 0, 0}));
    EXPECT_EQ(lines[1], (LineRange{4, 6, 6, -0.25f, 1, 0}));
    EXPECT_EQ(lines[2], (LineRange{6, 8, 8, 0, 0, 1}));
    // Leading penalties that do not force are skipped; an empty paragraph is one empty line.
    const std::vector<LineItem> empty = {fill(0), forced(0)};
    EXPECT_EQ(line_ranges(empty, Breaks{{1, 0}}), (std::vector<LineRange>{{0, 0, 0, 0, 0, 1}}));
}

TEST(AvailableWidth, TakesIndentsAndTheLargeInitialFromTheSlot) {
    LineContext context;
    context.left_indent = 10;
    context.right_indent = 5;
    context.first_line_indent = 20;
    context.initial_lines = 2;
    context.initial_width = 30;
    SlotContext slots = widths({200, 200, 200});
    EXPECT_EQ(available_width(context, slots, 0), 135);
    EXPECT_EQ(available_width(context, slots, 1), 155);
    EXPECT_EQ(available_width(context, slots, 2), 185);
    // No slot: a million wide. Never below 1.
    SlotContext none;
    none.slots = {{0, 0, 0, 0, 0}};
    EXPECT_EQ(available_width(context, none, 0), 1'000'000 - 65);
    context.left_indent = 500;
    SlotContext narrow = widths({200});
    EXPECT_EQ(available_width(context, narrow, 0), 1);
}

}  // namespace
}  // namespace text
