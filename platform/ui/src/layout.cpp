#include "platform/ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

namespace platform::ui {

namespace {

constexpr float kIndefinite = std::numeric_limits<float>::quiet_NaN();

// The minimum wins over the maximum, as in CSS.
float clamp_size(float v, std::optional<float> lo, std::optional<float> hi) {
    if (hi) v = std::min(v, *hi);
    if (lo) v = std::max(v, *lo);
    return v;
}

Edges<float> frame_of(const Style& s) {
    return {s.padding.top + s.border_widths.top, s.padding.right + s.border_widths.right,
            s.padding.bottom + s.border_widths.bottom, s.padding.left + s.border_widths.left};
}

AvailableSpace shrink_by(AvailableSpace space, float amount) {
    if (!space.is_definite()) return space;
    return AvailableSpace::definite(std::max(0.f, space.value - amount));
}

std::optional<float> ratio_of(const Style& s) {
    if (s.aspect_ratio && *s.aspect_ratio > 0) return s.aspect_ratio;
    return std::nullopt;
}

// Fills the one size left open from the other through the aspect ratio.
void apply_ratio(const Style& s, std::optional<float>& w, std::optional<float>& h) {
    auto r = ratio_of(s);
    if (!r) return;
    if (w && !h) h = *w / *r;
    if (h && !w) w = *h * *r;
}

bool in_flow(const Style& s) {
    return s.display != Display::None && s.position != Position::Absolute;
}

// The working storage of a flex box being laid out: its items and its lines of them.
template <class Item>
struct FlexScratch {
    std::vector<Item> items;
    std::vector<std::vector<Item*>> lines;  // the first line_count are the box's
    std::size_t line_count = 0;
    std::vector<float> line_cross;

    std::vector<Item*>& new_line() {
        if (line_count == lines.size()) lines.emplace_back();
        std::vector<Item*>& line = lines[line_count++];
        line.clear();
        return line;
    }
};

// The storage of one nesting level of flex boxes, held while the box is laid out. The levels
// stay from box to box and frame to frame, so laying out a box allocates nothing once they
// have grown to the tree's depth and width.
template <class Item>
class FlexLevel {
public:
    FlexLevel() {
        auto& all = levels();
        if (depth() == all.size()) all.push_back(std::make_unique<FlexScratch<Item>>());
        scratch_ = all[depth()++].get();
        scratch_->items.clear();
        scratch_->line_count = 0;
    }
    ~FlexLevel() { --depth(); }
    FlexLevel(const FlexLevel&) = delete;
    FlexLevel& operator=(const FlexLevel&) = delete;
    FlexScratch<Item>* operator->() const { return scratch_; }

private:
    static std::vector<std::unique_ptr<FlexScratch<Item>>>& levels() {
        thread_local std::vector<std::unique_ptr<FlexScratch<Item>>> all;
        return all;
    }
    static std::size_t& depth() {
        thread_local std::size_t d = 0;
        return d;
    }
    FlexScratch<Item>* scratch_;
};

}  // namespace

std::optional<float> LayoutEngine::resolve(Length length, float reference) const {
    switch (length.kind) {
        case Length::Kind::Px: return length.value;
        case Length::Kind::Rems: return length.value * rem_size_;
        case Length::Kind::Percent:
            if (std::isnan(reference)) return std::nullopt;
            return length.value * reference;
        case Length::Kind::Auto: return std::nullopt;
    }
    return std::nullopt;
}

struct LayoutEngine::Item {
    LayoutId id = 0;
    const Style* style = nullptr;
    float base = 0;
    float hyp = 0;
    float min_main = 0;
    std::optional<float> max_main;
    float target = 0;
    bool frozen = false;
    float margin_main_start = 0, margin_main_end = 0;
    float margin_cross_start = 0, margin_cross_end = 0;
    std::optional<float> cross_spec;
    std::optional<float> min_cross, max_cross;
    std::optional<float> cross_per_main;  // the cross size follows the main size by this factor
    float cross = 0;
    Align align = Align::Stretch;

    float margins_main() const { return margin_main_start + margin_main_end; }
    float margins_cross() const { return margin_cross_start + margin_cross_end; }
};

void LayoutEngine::clear() {
    used_ = 0;
    absolute_.clear();
    measure_calls_ = 0;
}

LayoutEngine::Node& LayoutEngine::next_node(const Style& style) {
    if (used_ == nodes_.size()) nodes_.emplace_back();
    Node& node = nodes_[used_++];
    node.style = &style;
    node.children.clear();
    node.measure = nullptr;
    node.baseline = nullptr;
    node.offset = {};
    node.size = {};
    node.cache.clear();
    return node;
}

LayoutId LayoutEngine::add_node(const Style& style, std::span<const LayoutId> children) {
    next_node(style).children.assign(children.begin(), children.end());
    return static_cast<LayoutId>(used_ - 1);
}

LayoutId LayoutEngine::add_leaf(const Style& style, MeasureFn measure, BaselineFn baseline) {
    Node& node = next_node(style);
    node.measure = std::move(measure);
    node.baseline = std::move(baseline);
    return static_cast<LayoutId>(used_ - 1);
}

void LayoutEngine::compute(LayoutId root, Size window) {
    measure_calls_ = 0;
    const Style& s = *nodes_[root].style;
    float w = clamp_size(resolve(s.width, window.width).value_or(window.width),
                         resolve(s.min_width, window.width), resolve(s.max_width, window.width));
    float h = clamp_size(resolve(s.height, window.height).value_or(window.height),
                         resolve(s.min_height, window.height),
                         resolve(s.max_height, window.height));
    nodes_[root].offset = {0, 0};
    compute_node(root, {w, h}, AvailableSpace::definite(w), AvailableSpace::definite(h),
                 true);
    absolute_.resize(used_);  // nodes outside this tree keep their bounds
    absolute_bounds(root, {0, 0}, window);
}

Point LayoutEngine::relative_offset(const Style& s, Size containing) const {
    if (s.position != Position::Relative) return {0, 0};
    Point shift{0, 0};
    if (auto l = resolve(s.inset.left, containing.width)) shift.x = *l;
    else if (auto r = resolve(s.inset.right, containing.width)) shift.x = -*r;
    if (auto t = resolve(s.inset.top, containing.height)) shift.y = *t;
    else if (auto b = resolve(s.inset.bottom, containing.height)) shift.y = -*b;
    return shift;
}

void LayoutEngine::absolute_bounds(LayoutId id, Point origin, Size containing) {
    Node& node = nodes_[id];
    const Style& s = *node.style;
    Point at = origin + node.offset + relative_offset(s, containing);
    absolute_[id] = {at, node.size};
    const Size content{
        std::max(0.f, node.size.width - s.border_widths.left - s.border_widths.right -
                          s.padding.left - s.padding.right),
        std::max(0.f, node.size.height - s.border_widths.top - s.border_widths.bottom -
                          s.padding.top - s.padding.bottom)};
    for (LayoutId child : node.children) absolute_bounds(child, at, content);
}

Bounds LayoutEngine::bounds(LayoutId id) const {
    return id < absolute_.size() ? absolute_[id] : Bounds{};
}

Size LayoutEngine::compute_node(LayoutId id, KnownSize known, AvailableSpace aw, AvailableSpace ah,
                                bool perform) {
    // A height has no min-content size apart from its max-content one: leaves measure from
    // the width alone, and flex and grid only pass the kind on. One cache entry serves both.
    if (ah.kind == AvailableSpace::Kind::MinContent) ah = AvailableSpace::max_content();
    Node& node = nodes_[id];
    const Style& s = *node.style;
    apply_ratio(s, known.width, known.height);
    if (s.display == Display::None) {
        if (perform) node.size = {};
        return {};
    }
    if (!perform) {
        for (const CacheEntry& entry : node.cache) {
            if (entry.known == known && entry.width == aw && entry.height == ah) return entry.result;
        }
    }
    Size result;
    if (node.measure) {
        result = measure_leaf(node, known, aw, ah);
        if (perform) place_absolute(id);
    } else if (s.display == Display::Grid) {
        result = grid_layout(id, known, aw, ah, perform);
    } else {
        result = flex_layout(id, known, aw, ah, perform);
    }
    Node& again = nodes_[id];
    if (perform) {
        again.size = result;
    } else {
        if (again.cache.empty()) again.cache.reserve(4);  // a node is usually asked a few ways
        again.cache.push_back({known, aw, ah, result});
    }
    return result;
}

Size LayoutEngine::measure_leaf(Node& node, KnownSize known, AvailableSpace aw,
                                AvailableSpace ah) {
    if (known.width && known.height) return {*known.width, *known.height};  // the content cannot change it
    Edges<float> f = frame_of(*node.style);
    float fx = f.left + f.right, fy = f.top + f.bottom;
    KnownSize inner;
    if (known.width) inner.width = std::max(0.f, *known.width - fx);
    if (known.height) inner.height = std::max(0.f, *known.height - fy);
    ++measure_calls_;
    Size content = node.measure(inner, shrink_by(aw, fx), shrink_by(ah, fy));
    return {known.width.value_or(content.width + fx), known.height.value_or(content.height + fy)};
}

void LayoutEngine::resolve_flexible(std::vector<Item*>& line, float inner_main, float gaps) {
    float used = gaps;
    for (Item* it : line) used += it->hyp + it->margins_main();
    const bool growing = inner_main > used;
    float initial_free = inner_main - used;
    for (Item* it : line) {
        it->target = it->hyp;
        float factor = growing ? it->style->grow : it->style->shrink;
        it->frozen = factor == 0 || (growing && it->base > it->hyp) ||
                     (!growing && it->base < it->hyp);
    }
    for (;;) {
        bool all_frozen = std::all_of(line.begin(), line.end(), [](Item* it) { return it->frozen; });
        if (all_frozen) break;
        float remaining = inner_main - gaps;
        float factors = 0;
        for (Item* it : line) {
            remaining -= (it->frozen ? it->target : it->base) + it->margins_main();
            if (!it->frozen) factors += growing ? it->style->grow : it->style->shrink * it->base;
        }
        if (growing && factors < 1 && factors > 0) {
            remaining = std::min(remaining, initial_free * factors);
        }
        float total_violation = 0;
        thread_local std::vector<float> violation;
        violation.assign(line.size(), 0);
        for (std::size_t i = 0; i < line.size(); ++i) {
            Item* it = line[i];
            if (it->frozen) continue;
            float share = 0;
            if (factors > 0) {
                share = growing ? remaining * it->style->grow / factors
                                : remaining * it->style->shrink * it->base / factors;
            }
            float unclamped = it->base + share;
            it->target = clamp_size(unclamped, it->min_main, it->max_main);
            violation[i] = it->target - unclamped;
            total_violation += violation[i];
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i]->frozen) continue;
            if (total_violation == 0 || (total_violation > 0 && violation[i] > 0) ||
                (total_violation < 0 && violation[i] < 0)) {
                line[i]->frozen = true;
            }
        }
    }
}

Size LayoutEngine::flex_layout(LayoutId id, KnownSize known, AvailableSpace aw,
                               AvailableSpace ah, bool perform) {
    const Style& s = *nodes_[id].style;
    const bool block = s.display == Display::Block;
    const bool row = !block && s.direction == FlexDirection::Row;
    const Edges<float> f = frame_of(s);
    const float pad_main_start = row ? f.left : f.top;
    const float pad_cross_start = row ? f.top : f.left;
    const float pad_main = row ? f.left + f.right : f.top + f.bottom;
    const float pad_cross = row ? f.top + f.bottom : f.left + f.right;
    auto main_of = [row](Size sz) { return row ? sz.width : sz.height; };
    auto cross_of = [row](Size sz) { return row ? sz.height : sz.width; };
    auto make_known = [row](std::optional<float> main, std::optional<float> cross) {
        KnownSize k;
        (row ? k.width : k.height) = main;
        (row ? k.height : k.width) = cross;
        return k;
    };
    auto make_size = [row](float main, float cross) {
        return row ? Size{main, cross} : Size{cross, main};
    };

    std::optional<float> known_main = row ? known.width : known.height;
    std::optional<float> known_cross = row ? known.height : known.width;
    AvailableSpace avail_main = row ? aw : ah;
    AvailableSpace avail_cross = row ? ah : aw;
    std::optional<float> inner_main, inner_cross;
    if (known_main) inner_main = std::max(0.f, *known_main - pad_main);
    if (known_cross) inner_cross = std::max(0.f, *known_cross - pad_cross);
    const Size percent_base = make_size(inner_main.value_or(kIndefinite),
                                        inner_cross.value_or(kIndefinite));
    const float gap_main = row ? s.column_gap : s.row_gap;
    const float gap_cross = row ? s.row_gap : s.column_gap;
    const AvailableSpace child_avail_main =
        inner_main ? AvailableSpace::definite(*inner_main) : shrink_by(avail_main, pad_main);
    const AvailableSpace child_avail_cross =
        inner_cross ? AvailableSpace::definite(*inner_cross) : shrink_by(avail_cross, pad_cross);
    // Content along the main axis is measured at its widest, or its narrowest when the
    // container itself is asked for its min-content size.
    const AvailableSpace content_main = avail_main.kind == AvailableSpace::Kind::MinContent
                                            ? AvailableSpace::min_content()
                                            : AvailableSpace::max_content();
    auto child_avail = [&](AvailableSpace main, AvailableSpace cross) {
        return row ? std::pair{main, cross} : std::pair{cross, main};
    };

    const FlexLevel<Item> level;
    std::vector<Item>& items = level->items;
    items.reserve(nodes_[id].children.size());
    for (LayoutId child : nodes_[id].children) {
        const Style& cs = *nodes_[child].style;
        if (!in_flow(cs)) continue;
        Item it;
        it.id = child;
        it.style = &cs;
        const float pw = percent_base.width, ph = percent_base.height;
        std::optional<float> cw = resolve(cs.width, pw), ch = resolve(cs.height, ph);
        std::optional<float> main_spec = row ? cw : ch;
        it.cross_spec = row ? ch : cw;
        if (auto r = ratio_of(cs)) {
            const float main_per_cross = row ? *r : 1 / *r;
            if (!main_spec && it.cross_spec) main_spec = *it.cross_spec * main_per_cross;
            // The height follows the width, which is the main size of a row.
            if (!it.cross_spec && (row || main_spec)) it.cross_per_main = 1 / main_per_cross;
        }
        std::optional<float> min_main_spec =
            row ? resolve(cs.min_width, pw) : resolve(cs.min_height, ph);
        it.max_main = row ? resolve(cs.max_width, pw) : resolve(cs.max_height, ph);
        it.min_cross = row ? resolve(cs.min_height, ph) : resolve(cs.min_width, pw);
        it.max_cross = row ? resolve(cs.max_height, ph) : resolve(cs.max_width, pw);
        it.margin_main_start = row ? cs.margin.left : cs.margin.top;
        it.margin_main_end = row ? cs.margin.right : cs.margin.bottom;
        it.margin_cross_start = row ? cs.margin.top : cs.margin.left;
        it.margin_cross_end = row ? cs.margin.bottom : cs.margin.right;
        it.align = block ? Align::Stretch : cs.align_self.value_or(s.align_items);
        const Edges<float> cf = frame_of(cs);
        const float child_pad_main = row ? cf.left + cf.right : cf.top + cf.bottom;
        const float child_pad_cross = row ? cf.top + cf.bottom : cf.left + cf.right;
        it.min_cross = std::max(it.min_cross.value_or(0), child_pad_cross);

        std::optional<float> measure_cross = it.cross_spec;
        if (!measure_cross && !it.cross_per_main && it.align == Align::Stretch && inner_cross && !s.wrap) {
            measure_cross = clamp_size(*inner_cross - it.margins_cross(), it.min_cross,
                                       it.max_cross);
        }
        if (measure_cross) measure_cross = clamp_size(*measure_cross, it.min_cross, it.max_cross);

        std::optional<float> basis;
        if (!block) basis = resolve(cs.basis, inner_main.value_or(kIndefinite));
        if (!basis) basis = main_spec;
        if (basis) {
            it.base = *basis;
        } else {
            auto [w, h] = child_avail(content_main, child_avail_cross);
            it.base = main_of(compute_node(child, make_known(std::nullopt, measure_cross), w,
                                           h, false));
        }
        if (min_main_spec) {
            it.min_main = *min_main_spec;
        } else if (!block && (row ? cs.overflow_x : cs.overflow_y) == Overflow::Visible) {
            auto [w, h] = child_avail(AvailableSpace::min_content(), child_avail_cross);
            float content_min = main_of(compute_node(child, make_known(std::nullopt, measure_cross), w,
                                                     h, false));
            if (main_spec) content_min = std::min(content_min, *main_spec);
            if (it.max_main) content_min = std::min(content_min, *it.max_main);
            it.min_main = content_min;
        }
        it.min_main = std::max(it.min_main, child_pad_main);
        it.hyp = clamp_size(it.base, it.min_main, it.max_main);
        items.push_back(it);
    }

    // Lines.
    std::optional<float> line_limit = inner_main;
    if (!line_limit && child_avail_main.is_definite()) line_limit = child_avail_main.value;
    {
        std::vector<Item*>* current = &level->new_line();
        float used = 0;
        for (Item& it : items) {
            float outer = it.hyp + it.margins_main();
            float next = current->empty() ? outer : used + gap_main + outer;
            if (s.wrap && line_limit && !current->empty() && next > *line_limit) {
                current = &level->new_line();
                next = outer;
            }
            current->push_back(&it);
            used = next;
        }
    }
    const std::span<std::vector<Item*>> lines(level->lines.data(), level->line_count);

    // Main sizes.
    float final_inner_main = 0;
    for (auto& line : lines) {
        float gaps = line.empty() ? 0 : gap_main * static_cast<float>(line.size() - 1);
        float sum = gaps;
        for (Item* it : line) sum += it->hyp + it->margins_main();
        std::optional<float> space = inner_main;
        if (!space && !block && child_avail_main.is_definite()) {
            space = std::min(sum, child_avail_main.value);
        }
        if (space && !block) {
            resolve_flexible(line, *space, gaps);
        } else {
            for (Item* it : line) it->target = it->hyp;
        }
        float used = gaps;
        for (Item* it : line) used += it->target + it->margins_main();
        final_inner_main = std::max(final_inner_main, used);
    }
    if (inner_main) final_inner_main = *inner_main;

    // Cross sizes.
    const bool single_line = lines.size() == 1 && !s.wrap;
    std::vector<float>& line_cross = level->line_cross;
    line_cross.assign(lines.size(), 0);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        for (Item* it : lines[li]) {
            if (it->cross_spec) {
                it->cross = clamp_size(*it->cross_spec, it->min_cross, it->max_cross);
            } else if (it->cross_per_main) {
                it->cross = clamp_size(it->target * *it->cross_per_main, it->min_cross, it->max_cross);
            } else if (it->align == Align::Stretch && single_line && inner_cross) {
                it->cross = clamp_size(*inner_cross - it->margins_cross(), it->min_cross,
                                       it->max_cross);
            } else {
                auto [w, h] = child_avail(AvailableSpace::definite(it->target), child_avail_cross);
                it->cross = clamp_size(cross_of(compute_node(it->id, make_known(it->target, std::nullopt), w,
                                                             h, false)),
                                       it->min_cross, it->max_cross);
            }
            line_cross[li] = std::max(line_cross[li], it->cross + it->margins_cross());
        }
    }
    if (single_line && inner_cross) line_cross[0] = *inner_cross;
    float cross_gaps = gap_cross * static_cast<float>(lines.size() - 1);
    if (!single_line && inner_cross) {
        float sum = cross_gaps;
        for (float c : line_cross) sum += c;
        float extra = *inner_cross - sum;
        if (extra > 0) {
            for (float& c : line_cross) c += extra / static_cast<float>(lines.size());
        }
    }
    if (!single_line) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            for (Item* it : lines[li]) {
                if (!it->cross_spec && !it->cross_per_main && it->align == Align::Stretch) {
                    it->cross = clamp_size(line_cross[li] - it->margins_cross(), it->min_cross,
                                           it->max_cross);
                }
            }
        }
    }
    float final_inner_cross = cross_gaps;
    for (float c : line_cross) final_inner_cross += c;
    if (inner_cross) final_inner_cross = *inner_cross;

    Size size = make_size(known_main.value_or(final_inner_main + pad_main),
                          known_cross.value_or(final_inner_cross + pad_cross));
    if (!perform) return size;

    float cross_cursor = pad_cross_start;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        float gaps = line.empty() ? 0 : gap_main * static_cast<float>(line.size() - 1);
        float used = gaps;
        for (Item* it : line) used += it->target + it->margins_main();
        float free = final_inner_main - used;
        float offset = 0, between = gap_main;
        switch (s.justify) {
            case Justify::Start: break;
            case Justify::End: offset = free; break;
            case Justify::Center: offset = free / 2; break;
            case Justify::SpaceBetween:
                if (line.size() > 1 && free > 0) between += free / static_cast<float>(line.size() - 1);
                break;
        }
        float main_cursor = pad_main_start + offset;
        for (Item* it : line) {
            float pos_main = main_cursor + it->margin_main_start;
            float outer_cross = it->cross + it->margins_cross();
            float pos_cross = cross_cursor + it->margin_cross_start;
            if (it->align == Align::Center) pos_cross += (line_cross[li] - outer_cross) / 2;
            if (it->align == Align::End) pos_cross += line_cross[li] - outer_cross;
            Point at = row ? Point{pos_main, pos_cross} : Point{pos_cross, pos_main};
            place(it->id, at, make_size(it->target, it->cross));
            main_cursor = pos_main + it->target + it->margin_main_end + between;
        }
        if (row) align_baselines(line, cross_cursor);
        cross_cursor += line_cross[li] + gap_cross;
    }
    for (LayoutId child : nodes_[id].children) {
        if (nodes_[child].style->display == Display::None) nodes_[child].size = {};
    }
    nodes_[id].size = size;
    place_absolute(id);
    return size;
}

float LayoutEngine::first_baseline(LayoutId id) const {
    const Node& node = nodes_[id];
    if (node.baseline) return node.baseline(node.size);
    for (LayoutId child : node.children) {
        if (in_flow(*nodes_[child].style)) return nodes_[child].offset.y + first_baseline(child);
    }
    return node.size.height;
}

void LayoutEngine::align_baselines(const std::vector<Item*>& line, float line_top) {
    float shared = 0;
    bool any = false;
    for (Item* it : line) {
        if (it->align != Align::Baseline) continue;
        shared = std::max(shared, it->margin_cross_start + first_baseline(it->id));
        any = true;
    }
    if (!any) return;
    for (Item* it : line) {
        if (it->align != Align::Baseline) continue;
        nodes_[it->id].offset.y = line_top + shared - first_baseline(it->id);
    }
}

Size LayoutEngine::grid_layout(LayoutId id, KnownSize known, AvailableSpace aw,
                               AvailableSpace ah, bool perform) {
    const Style& s = *nodes_[id].style;
    const Edges<float> f = frame_of(s);
    const float fx = f.left + f.right, fy = f.top + f.bottom;
    const std::size_t n = static_cast<std::size_t>(std::max(1, s.grid_columns));
    std::optional<float> inner_w, inner_h;
    if (known.width) inner_w = std::max(0.f, *known.width - fx);
    if (known.height) inner_h = std::max(0.f, *known.height - fy);
    if (!inner_w && aw.is_definite()) inner_w = std::max(0.f, aw.value - fx);
    std::vector<LayoutId> cells;
    for (LayoutId child : nodes_[id].children) {
        if (in_flow(*nodes_[child].style)) cells.push_back(child);
    }
    const float gaps_x = s.column_gap * static_cast<float>(n - 1);
    if (!inner_w) {
        float widest = 0;
        for (LayoutId cell : cells) {
            const Style& cs = *nodes_[cell].style;
            widest = std::max(widest, compute_node(cell, {}, aw, ah, false).width +
                                          cs.margin.left + cs.margin.right);
        }
        inner_w = widest * static_cast<float>(n) + gaps_x;
    }
    const float col_w = std::max(0.f, (*inner_w - gaps_x) / static_cast<float>(n));
    const Size percent_base{*inner_w, inner_h.value_or(kIndefinite)};

    struct Cell {
        float w;
        std::optional<float> h;
        float content_h;
    };
    std::vector<Cell> sized;
    std::vector<float> rows;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Style& cs = *nodes_[cells[i]].style;
        float w = resolve(cs.width, col_w).value_or(col_w - cs.margin.left - cs.margin.right);
        std::optional<float> h = resolve(cs.height, percent_base.height);
        if (auto r = ratio_of(cs); r && !h) h = w / *r;
        float content_h = h ? *h
                            : compute_node(cells[i], {w, std::nullopt},
                                           AvailableSpace::definite(w), AvailableSpace::max_content(),
                                           false)
                                  .height;
        content_h = clamp_size(content_h, resolve(cs.min_height, percent_base.height),
                               resolve(cs.max_height, percent_base.height));
        sized.push_back({w, h, content_h});
        if (i % n == 0) rows.push_back(0);
        rows.back() = std::max(rows.back(), content_h + cs.margin.top + cs.margin.bottom);
    }
    float content = rows.empty() ? 0 : s.row_gap * static_cast<float>(rows.size() - 1);
    for (float r : rows) content += r;
    Size size{known.width.value_or(*inner_w + fx), known.height.value_or(content + fy)};
    if (!perform) return size;

    float y = f.top;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t r = i / n, c = i % n;
        if (c == 0 && r > 0) y += rows[r - 1] + s.row_gap;
        const Style& cs = *nodes_[cells[i]].style;
        float h = sized[i].h ? sized[i].content_h : rows[r] - cs.margin.top - cs.margin.bottom;
        Point at{f.left + static_cast<float>(c) * (col_w + s.column_gap) + cs.margin.left,
                 y + cs.margin.top};
        place(cells[i], at, {sized[i].w, h});
    }
    nodes_[id].size = size;
    place_absolute(id);
    return size;
}

void LayoutEngine::place(LayoutId child, Point offset, Size size) {
    nodes_[child].offset = offset;
    compute_node(child, {size.width, size.height},
                 AvailableSpace::definite(size.width), AvailableSpace::definite(size.height), true);
}

void LayoutEngine::place_absolute(LayoutId id) {
    const Style& s = *nodes_[id].style;
    const Size size = nodes_[id].size;
    const float x0 = s.border_widths.left, y0 = s.border_widths.top;
    const float pw = std::max(0.f, size.width - s.border_widths.left - s.border_widths.right);
    const float ph = std::max(0.f, size.height - s.border_widths.top - s.border_widths.bottom);
    for (LayoutId child : nodes_[id].children) {
        const Style& cs = *nodes_[child].style;
        if (cs.display == Display::None || cs.position != Position::Absolute) continue;
        auto l = resolve(cs.inset.left, pw), r = resolve(cs.inset.right, pw);
        auto t = resolve(cs.inset.top, ph), b = resolve(cs.inset.bottom, ph);
        const Edges<float>& m = cs.margin;
        auto w = resolve(cs.width, pw), h = resolve(cs.height, ph);
        if (!w && l && r) w = pw - *l - *r - m.left - m.right;
        if (!h && t && b) h = ph - *t - *b - m.top - m.bottom;
        apply_ratio(cs, w, h);
        if (!w || !h) {
            Size content = compute_node(child, {w, h},
                                        w ? AvailableSpace::definite(*w)
                                          : AvailableSpace::definite(std::max(0.f, pw - l.value_or(0))),
                                        h ? AvailableSpace::definite(*h) : AvailableSpace::max_content(),
                                        false);
            if (!w) w = content.width;
            if (!h) h = content.height;
        }
        float cw = clamp_size(*w, resolve(cs.min_width, pw), resolve(cs.max_width, pw));
        float ch = clamp_size(*h, resolve(cs.min_height, ph), resolve(cs.max_height, ph));
        float x = l ? x0 + *l + m.left
                    : r ? x0 + pw - *r - cw - m.right
                        : s.padding.left + s.border_widths.left + m.left;
        float y = t ? y0 + *t + m.top
                    : b ? y0 + ph - *b - ch - m.bottom
                        : s.padding.top + s.border_widths.top + m.top;
        place(child, {x, y}, {cw, ch});
    }
}

}  // namespace platform::ui
