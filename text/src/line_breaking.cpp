#include "text/line_breaking.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "base/utf8.hpp"

namespace text {
namespace {

bool is_penalty(const LineItem& item) {
    return item.kind == item_penalty;
}
bool is_forced(const LineItem& item) {
    return is_penalty(item) && item.value <= -forbidden_break;
}
bool starts_line(const LineItem& item) {
    return item.kind == item_box || item.kind == item_tab || is_forced(item);
}
bool hyphen_break(const LineItem& item) {
    return is_penalty(item) && item.flagged && item.width > 0;
}

// The first item of the first line: leading penalties that do not force a break are skipped.
std::size_t first_line_item(std::span<const LineItem> items) {
    std::size_t i = 0;
    while (i < items.size() && is_penalty(items[i]) && items[i].value > -forbidden_break) ++i;
    return i;
}

// The first item after `b` that can begin a line, or items.size().
std::size_t next_line_item(std::span<const LineItem> items, std::size_t b) {
    std::size_t i = b + 1;
    while (i < items.size() && !starts_line(items[i])) ++i;
    return i;
}

// A glue right after a box or a tab, not directly before a forced break, or a penalty that
// does not forbid breaking.
bool breakpoint(std::span<const LineItem> items, std::size_t i) {
    const LineItem& item = items[i];
    if (is_penalty(item)) return item.value < forbidden_break;
    if (item.kind != item_glue || i == 0) return false;
    const std::uint8_t before = items[i - 1].kind;
    if (before != item_box && before != item_tab) return false;
    return !(i + 1 < items.size() && is_forced(items[i + 1]));
}

float adjustment_ratio(float length, float width, float stretch, float shrink) {
    if (std::abs(length - width) < 0.001f) return 0;
    if (width > length) {
        if (stretch >= fill_stretch) return 0;
        if (stretch <= 0) return forbidden_break;
        return (width - length) / stretch;
    }
    if (shrink <= 0) return -forbidden_break;
    return (width - length) / shrink;
}

std::uint8_t fitness_class(float r) {
    if (r < -0.5f) return 0;
    if (r <= 0.5f) return 1;
    if (r <= 1) return 2;
    return 3;
}

struct Pass {
    float tolerance;
    bool hyphenation;
    bool final;
};

constexpr Pass passes[] = {
    {100, false, false}, {200, true, false}, {std::numeric_limits<float>::max(), true, true}};

struct Node {
    std::optional<std::size_t> previous;  // index into the node list
    std::optional<std::size_t> item;      // the break; none for the start
    std::size_t next = 0;                 // the next line's first item
    std::size_t line = 0;
    std::uint8_t fitness = 1;
    float total = 0;
    float ratio = 0;
    std::uint8_t hyphens = 0;  // consecutive hyphenated lines ending here
};

// In double: a fill glue's stretch of a million would leave a float sum too coarse for the
// small stretches of the lines after it.
struct Sums {
    std::vector<double> width, stretch, shrink;  // over items [0, i)
    explicit Sums(std::span<const LineItem> items) {
        width.assign(items.size() + 1, 0);
        stretch.assign(items.size() + 1, 0);
        shrink.assign(items.size() + 1, 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const LineItem& item = items[i];
            width[i + 1] = width[i] + (is_penalty(item) ? 0 : item.width);
            const bool glue = item.kind == item_glue;
            stretch[i + 1] = stretch[i] + (glue ? item.stretch : 0);
            shrink[i + 1] = shrink[i] + (glue ? item.shrink : 0);
        }
    }
};

constexpr std::size_t most_active = 256;

std::optional<std::vector<std::pair<std::size_t, float>>> total_fit(std::span<const LineItem> items,
                                                                    const LineContext& context,
                                                                    SlotContext& slots,
                                                                    const Pass& pass) {
    const Sums sums(items);
    const std::uint8_t hyphen_limit = static_cast<std::uint8_t>(
        (context.paragraph ? context.paragraph->max_hyphen_lines : 0) - 1);
    std::vector<Node> nodes = {{std::nullopt, std::nullopt, first_line_item(items), 0, 1, 0, 0, 0}};
    std::vector<std::size_t> active = {0};
    std::vector<std::size_t> kept;
    for (std::size_t b = 0; b < items.size(); ++b) {
        if (!breakpoint(items, b)) continue;
        const LineItem& item = items[b];
        const bool forced = is_forced(item);
        if (!pass.hyphenation && hyphen_break(item) && !forced) continue;
        struct Candidate {
            std::size_t node;
            float total;
            float ratio;
        };
        std::optional<Candidate> best[4];
        kept.clear();
        for (const std::size_t a_index : active) {
            const Node a = nodes[a_index];
            if (b < a.next) {
                kept.push_back(a_index);
                continue;
            }
            const float width = available_width(context, slots, a.line);
            const float length = float(sums.width[b] - sums.width[a.next]) +
                                 (is_penalty(item) ? item.width : 0);
            const float r =
                adjustment_ratio(length, width, float(sums.stretch[b] - sums.stretch[a.next]),
                                 float(sums.shrink[b] - sums.shrink[a.next]));
            if (!forced && (r >= -1 || pass.final)) kept.push_back(a_index);
            if (item.flagged && !pass.final && a.hyphens > hyphen_limit) continue;
            float d;
            if (r < -1) {
                if (!pass.final) continue;
                d = (length - width) * 10000 + 1'000'000'000.0f;
            } else {
                if (!pass.final && r > pass.tolerance) continue;
                if (std::abs(r) >= forbidden_break) {
                    d = (10.0f + 10000.0f) * (10.0f + 10000.0f);
                } else {
                    const float badness =
                        std::min(100 * std::abs(r) * std::abs(r) * std::abs(r), 10000.0f);
                    d = (10 + badness) * (10 + badness);
                }
            }
            const float p = is_penalty(item) ? item.value : 0;
            if (p >= 0) {
                d += p * p;
            } else if (p > -forbidden_break) {
                d -= p * p;
            }
            if (a.item && hyphen_break(items[*a.item]) && item.flagged) d += 3000;
            const std::uint8_t fitness = fitness_class(r);
            if (std::abs(int(fitness) - int(a.fitness)) >= 2) d += 100;
            const float total = a.total + d;
            if (!best[fitness] || total < best[fitness]->total)
                best[fitness] = Candidate{a_index, total, r};
        }
        active.swap(kept);
        for (std::uint8_t fitness = 0; fitness < 4; ++fitness) {
            if (!best[fitness]) continue;
            const Node& from = nodes[best[fitness]->node];
            const std::uint8_t hyphens =
                hyphen_break(item) ? static_cast<std::uint8_t>(from.hyphens + 1) : std::uint8_t{0};
            nodes.push_back({best[fitness]->node, b, next_line_item(items, b), from.line + 1,
                             fitness, best[fitness]->total, std::max(best[fitness]->ratio, -1.0f),
                             hyphens});
            active.push_back(nodes.size() - 1);
        }
        if (active.size() > most_active) {
            std::stable_sort(active.begin(), active.end(), [&](std::size_t x, std::size_t y) {
                return nodes[x].total < nodes[y].total;
            });
            active.resize(most_active);
        }
    }
    std::optional<std::size_t> winner;
    for (const std::size_t index : active) {
        const Node& n = nodes[index];
        if (n.item && *n.item + 1 == items.size() && (!winner || n.total < nodes[*winner].total))
            winner = index;
    }
    if (!winner) return std::nullopt;
    std::vector<std::pair<std::size_t, float>> breaks;
    for (std::optional<std::size_t> at = winner; at && nodes[*at].item; at = nodes[*at].previous)
        breaks.emplace_back(*nodes[*at].item, nodes[*at].ratio);
    std::reverse(breaks.begin(), breaks.end());
    return breaks;
}

// The pen of a first-fit line, with a tabbed segment when one is open.
struct Pen {
    float x = 0;
    float stretch = 0;
    float shrink = 0;
    bool tabbed = false;
    TabTarget stop;
    float tab_start = 0;
    float segment = 0;
    bool anchored = false;  // a character-aligned stop's character was found
    float anchor = 0;       // its distance into the segment

    void advance(const LineItem& item, const DecimalFinder& decimal) {
        if (item.kind == item_glue) {
            stretch += item.stretch;
            shrink += item.shrink;
        }
        if (!tabbed) {
            x += item.width;
            return;
        }
        const float before = segment;
        segment += item.width;
        if (stop.kind < tab_left && !anchored && item.kind == item_box) {
            if (const auto offset = decimal(item.start, item.end, stop.kind)) {
                anchored = true;
                anchor = before + *offset;
            }
        }
        float a = 0;
        if (stop.kind == tab_centre) {
            a = segment / 2;
        } else if (stop.kind == tab_right) {
            a = segment;
        } else if (stop.kind < tab_left) {
            a = anchored ? anchor : segment;
        }
        x = std::max(tab_start + segment, stop.position - a + segment);
    }
};

}  // namespace

float available_width(const LineContext& context, SlotContext& slots, std::size_t n) {
    const LineSlot slot = line_slot(slots, n);
    float width = slot.found ? slot.right - slot.left : 1'000'000.0f;
    width -= context.left_indent + context.right_indent;
    if (n == 0) width -= context.first_line_indent;
    if (n < context.initial_lines) width -= context.initial_width;
    return std::max(width, 1.0f);
}

std::vector<std::pair<std::size_t, float>> break_lines_first_fit(std::span<const LineItem> items,
                                                                 const LineContext& context,
                                                                 SlotContext& slots,
                                                                 const TabStopFinder& tab_stop,
                                                                 const DecimalFinder& decimal) {
    std::vector<std::pair<std::size_t, float>> breaks;
    std::size_t start = first_line_item(items);
    for (std::size_t n = 0; start < items.size(); ++n) {
        const float width = available_width(context, slots, n);
        Pen pen;
        std::optional<std::pair<std::size_t, float>> feasible, ending;
        for (std::size_t i = start; i < items.size() && !ending; ++i) {
            const LineItem& item = items[i];
            if (breakpoint(items, i)) {
                const float length = pen.x + (is_penalty(item) ? item.width : 0);
                const float r = adjustment_ratio(length, width, pen.stretch, pen.shrink);
                if (is_forced(item) || r < -1) {
                    ending = r < -1 && feasible ? *feasible : std::pair{i, r};
                    break;
                }
                feasible = {i, r};
            }
            if (item.kind == item_tab) {
                pen.stop = tab_stop(pen.x);
                pen.tab_start = pen.x;
                pen.x = std::max(pen.stop.position, pen.x);
                pen.tabbed = true;
                pen.segment = 0;
                pen.anchored = false;
            } else if (!is_penalty(item)) {
                pen.advance(item, decimal);
            }
        }
        if (!ending) ending = feasible;
        if (!ending) break;
        breaks.emplace_back(ending->first, std::max(ending->second, -1.0f));
        if (is_forced(items[ending->first]) && ending->first + 1 == items.size()) break;
        start = next_line_item(items, ending->first);
    }
    return breaks;
}

std::vector<LineRange> line_ranges(std::span<const LineItem> items,
                                   std::span<const std::pair<std::size_t, float>> breaks) {
    std::vector<LineRange> lines;
    std::size_t first = first_line_item(items);
    for (const auto& [b, r] : breaks) {
        const LineItem& item = items[b];
        LineRange line;
        line.start = first < items.size() ? items[first].start : item.start;
        std::size_t trailing = b;
        while (trailing > first &&
               (items[trailing - 1].kind == item_glue || is_penalty(items[trailing - 1])))
            --trailing;
        line.end = std::max(trailing < b ? items[trailing].start : item.start, line.start);
        const std::size_t next = next_line_item(items, b);
        line.next = next < items.size() ? items[next].start : item.end;
        line.ratio = std::abs(r) >= forbidden_break ? 0 : r;
        line.hyphenated = hyphen_break(item);
        line.forced = is_forced(item);
        lines.push_back(line);
        first = next;
    }
    return lines;
}

std::vector<LineRange> break_lines(std::span<const LineItem> items, const LineContext& context,
                                   SlotContext& slots) {
    if (!context.first_fit) {
        for (const Pass& pass : passes) {
            if (auto breaks = total_fit(items, context, slots, pass))
                return line_ranges(items, *breaks);
        }
        const auto breaks = break_lines_first_fit(
            items, context, slots,
            [](float x) {
                return TabTarget{tab_left, x};
            },
            [](std::size_t, std::size_t, char32_t) { return std::optional<float>{}; });
        return line_ranges(items, breaks);
    }
    const SortedTabStops stops =
        context.paragraph ? sorted_tab_stops(*context.paragraph) : SortedTabStops{};
    const auto breaks = break_lines_first_fit(
        items, context, slots, [&](float x) { return next_tab_stop(stops, x); },
        [&](std::size_t start, std::size_t end, char32_t c) {
            return find_decimal_offset(context.prefix, context.text, start, end, c);
        });
    return line_ranges(items, breaks);
}

bool needs_first_fit(const TextParagraph& paragraph, std::size_t offset) {
    return paragraph.first_fit != 0 || std::string_view(paragraph.text)
                                               .substr(std::min(offset, paragraph.text.size()))
                                               .find('\t') != std::string_view::npos;
}

std::optional<std::vector<std::pair<std::size_t, float>>> break_lines_total_fit(
    std::span<const LineItem> items, const LineContext& context, SlotContext& slots,
    std::size_t pass) {
    return total_fit(items, context, slots, passes[std::min(pass, total_fit_passes - 1)]);
}

SortedTabStops sorted_tab_stops(const TextParagraph& paragraph) {
    SortedTabStops sorted{paragraph.tab_stops, std::max(paragraph.tab_interval, 1.0f)};
    const auto key = [](float x) {
        const auto bits = std::bit_cast<std::int32_t>(x);
        return bits < 0 ? bits ^ std::numeric_limits<std::int32_t>::max() : bits;
    };
    std::stable_sort(
        sorted.stops.begin(), sorted.stops.end(),
        [&](const TabStop& a, const TabStop& b) { return key(a.position) < key(b.position); });
    return sorted;
}

TabTarget next_tab_stop(const SortedTabStops& stops, float x) {
    for (const TabStop& stop : stops.stops) {
        if (stop.position > x + 0.01f) return {stop.kind, stop.position};
    }
    const float last = stops.stops.empty() ? 0 : stops.stops.back().position;
    return {tab_left, (std::floor(std::max(last, x) / stops.interval) + 1) * stops.interval};
}

std::optional<float> find_decimal_offset(std::span<const float> prefix, std::string_view text,
                                         std::size_t start, std::size_t end, char32_t character) {
    const auto boundary = [&](std::size_t at) {
        return at <= text.size() &&
               (at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
    };
    if (start > end || !boundary(start) || !boundary(end) || end >= prefix.size())
        return std::nullopt;
    std::string needle;
    base::append_utf8(needle, character);
    const std::size_t found = text.substr(start, end - start).find(needle);
    if (found == std::string_view::npos) return std::nullopt;
    return prefix[start + found] - prefix[start];
}

std::vector<ShapedGlyph> slice_shaped_run(std::string_view text, const ShapedRun& run,
                                          std::size_t start, std::size_t end) {
    start = std::max<std::size_t>(start, run.start);
    end = std::min<std::size_t>(end, run.end);
    std::vector<ShapedGlyph> glyphs;
    if (start >= end) return glyphs;
    const bool partial = start > run.start || end < run.end;
    if (partial && run.face) {
        for (const ShapedGlyph& g : run.glyphs) {
            if (g.unsafe_to_break && (g.cluster == start || (run.end > end && g.cluster == end)))
                return shape_run(text, start, end, *run.face, run.settings, run.level);
        }
    }
    for (const ShapedGlyph& g : run.glyphs) {
        if (g.cluster >= start && g.cluster < end) glyphs.push_back(g);
    }
    return glyphs;
}

}  // namespace text
