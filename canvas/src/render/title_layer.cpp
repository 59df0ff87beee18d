/*
 * Builds the layer of a title clip: styled text, entrance and exit motion, an optional roll, a
 * shadow and the clip's effects. build_title_layer checks the ranges, collects raw keys in a
 * MotionKeys, runs each list through the compositor's validation and then fills the layer; a
 * refusal on the way is logged and gives no layer. Text size, outline and shadow follow the
 * context's scale, positions are fractions of the output frame, and key times are seconds from the
 * clip's start.
 */
#include "canvas/render/title_layer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "canvas/render/clip_layer.hpp"
#include "compositor/clip_effects.hpp"
#include "document/text_length.hpp"

namespace canvas::render {

namespace {

using compositor::AnimationKey;
using compositor::KeyInterpolation;
using compositor::PointKind;
using compositor::ScalarKind;
using Point = std::array<double, 2>;

constexpr std::size_t max_title_chars = 20000;
constexpr std::size_t max_name_chars = 64;

// Both ends count as inside. NaN never does, so a range test also refuses it.
bool within(double v, double low, double high) {
    return low <= v && v <= high;
}

void log_refusal(std::string_view error) {
    base::log_record(spdlog::level::info, "vantor_app::render",
                     std::string("a title could not be laid out: ").append(error));
}

// The keys of the entrance and the exit.
struct MotionKeys {
    std::vector<AnimationKey<ScalarKind>> opacity;
    std::vector<AnimationKey<ScalarKind>> reveal;
    std::vector<AnimationKey<PointKind>> position;
    std::vector<AnimationKey<PointKind>> scale;
};

AnimationKey<ScalarKind> linear_key(double time, double value) {
    AnimationKey<ScalarKind> key;
    key.time = time;
    key.value = value;
    key.interpolation = KeyInterpolation::Linear;
    return key;
}

AnimationKey<PointKind> eased_key(double time, Point value) {
    AnimationKey<PointKind> key;
    key.time = time;
    key.value = value;
    key.interpolation = KeyInterpolation::Bezier;
    key.eased_in = true;
    return key;
}

// One phase from a to b: the entrance goes from the motion's start state to the title's own
// state, the exit back again.
void add_phase(MotionKeys& keys, document::TitleMotion kind, bool entrance, double a, double b,
               Point place, double out_width, double out_height) {
    using M = document::TitleMotion;
    // One pair of values run either way: 0 to 1 on the entrance, 1 to 0 on the exit.
    const auto scalar_pair = [&](std::vector<AnimationKey<ScalarKind>>& list) {
        list.push_back(linear_key(a, entrance ? 0 : 1));
        list.push_back(linear_key(b, entrance ? 1 : 0));
    };
    // Adds the two keys in time order, with the motion's far state first on the entrance and last
    // on the exit.
    const auto point_pair = [&](std::vector<AnimationKey<PointKind>>& list, Point away,
                                Point home) {
        list.push_back(eased_key(a, entrance ? away : home));
        list.push_back(eased_key(b, entrance ? home : away));
    };
    // Rise, FromLeft and Zoom fade as well as move. A kind that none of these tests names adds no
    // keys, so the title simply stands.
    if (kind == M::Fade || kind == M::Rise || kind == M::FromLeft || kind == M::Zoom)
        scalar_pair(keys.opacity);
    // Rise begins 8 % of the frame height below the title's place, 86.4 pixels at 1080; FromLeft
    // begins a quarter of the width to its left.
    if (kind == M::Rise) point_pair(keys.position, {place[0], place[1] + 0.08 * out_height}, place);
    if (kind == M::FromLeft)
        point_pair(keys.position, {place[0] - 0.25 * out_width, place[1]}, place);
    if (kind == M::Zoom) point_pair(keys.scale, {0.6, 0.6}, {1, 1});
    if (kind == M::Typewriter) scalar_pair(keys.reveal);
}

compositor::ColourValue colour_value(const document::Rgba& c) {
    return std::array<double, 4>{c.r, c.g, c.b, c.a};
}

std::uint8_t align_byte(document::TextAlign align) {
    switch (align) {
        case document::TextAlign::Left:
            return 0;
        case document::TextAlign::Center:
            return 1;
        case document::TextAlign::Right:
            // Right shares the final return with any value outside the list.
            break;
    }
    return 2;
}

// The first line without a carriage return before its line feed, to 64 characters.
std::string first_line_name(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The size test is true only when a line feed was found: "Title\r\nmore" is named "Title",
    // while "Title\r" alone keeps its return.
    if (line.size() < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(document::first_chars(line, max_name_chars));
}

// The clip's constant opacity over 100 (a Bool 1 or 0, another kind 0); none when keyed.
std::optional<double> clip_opacity(const document::Clip& clip) {
    const document::Param& opacity = clip.transform->opacity;
    if (!opacity.keys.empty()) return std::nullopt;
    if (const auto* number = std::get_if<double>(&opacity.value)) return *number / 100;
    if (const auto* flag = std::get_if<bool>(&opacity.value)) return *flag ? 0.01 : 0.0;
    return 0.0;
}

}  // namespace

// A final line feed opens no further line, and empty text still counts as one: "a\nb" and "a\nb\n"
// both give 2.
std::size_t text_line_count(std::string_view text) {
    const std::size_t feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t last = text.rfind('\n');
    const bool text_after = last == std::string_view::npos ? !text.empty() : last + 1 < text.size();
    return std::max<std::size_t>(feeds + (text_after ? 1 : 0), 1);
}

// Blank text gives no layer and no log line, unlike settings that are refused. The keys cover the
// whole clip, so local serves only the clip's effects.
std::optional<compositor::CompositionLayer> build_title_layer(
    BuildContext& context, const document::Clip& clip, const document::TitleSpec& spec,
    std::uint32_t out_width, std::uint32_t out_height, base::Time local) {
    if (base::trim_white_space(spec.text).empty()) return std::nullopt;

    const double scale = context.scale;
    const double S = spec.size * scale;
    const double D = clip.duration.seconds();
    const double M = std::max(spec.motion_seconds, 0.0);
    const double softness = spec.shadow ? 8 * scale : 0;
    const double padding = spec.boxed ? 0.3 * S : 0;
    const bool finite = std::isfinite(S) && std::isfinite(D) && std::isfinite(spec.tracking) &&
                        std::isfinite(spec.x) && std::isfinite(spec.y) &&
                        std::isfinite(spec.motion_seconds);
    // Limits are tested after scaling, so the same title can pass at a small preview scale and be
    // refused at a larger one. A title refused here has not taken a layer id yet.
    if (!finite || document::char_count(spec.text) > max_title_chars || !within(S, 0, 4096) ||
        !within(D, 0, 1000000) || !within(spec.outline * scale, 0, 1000) ||
        !within(softness, 0, 1000) || !within(padding, 0, 1000)) {
        log_refusal("the title settings are out of range");
        return std::nullopt;
    }

    compositor::CompositionLayer layer;
    layer.id = context.next_layer_id();
    const double W = out_width, H = out_height;
    const Point place{spec.x * W, spec.y * H};

    MotionKeys keys;
    // Each phase gets at most half the clip, so they never overlap: 10 s with a motion of 1 s
    // enters over 0..1 and leaves over 9..10, while 3 s with 2 s meets in the middle at 1.5. At 0
    // no keys are made.
    const double m = std::min(D / 2, M);
    if (m > 0) {
        // The entrance must come first, as both calls append to the same lists and the keys have
        // to stay in time order.
        add_phase(keys, spec.enter, true, 0, m, place, W, H);
        add_phase(keys, spec.exit, false, D - m, D, place, W, H);
    }

    compositor::CompositionText text;
    text.text = spec.text;
    text.family = spec.font;
    text.weight = spec.bold ? 700 : 400;
    text.italic = spec.italic;
    text.align = align_byte(spec.align);
    text.size = S;
    text.tracking = spec.tracking;
    text.fill = colour_value(spec.color);
    if (spec.outline > 0) {
        text.outline_color = colour_value(spec.outline_color);
        text.outline_width = spec.outline * scale;
    }
    if (spec.boxed) {
        text.background_color = colour_value(spec.box_color);
        text.background_margin = padding;
    }
    auto reveal = compositor::validate_animation(std::move(keys.reveal));
    if (!reveal) {
        log_refusal(reveal.error().text());
        return std::nullopt;
    }
    text.reveal = std::move(*reveal);

    // The roll replaces any position keys of the entrance and exit, while their opacity, scale and
    // reveal keys stay. Ten lines of size 40 at scale 1 are 500 high, so in a 1080 high frame y
    // runs from 1130, below the frame, to -500, above it, over the clip's length.
    if (spec.roll) {
        const double roll_height =
            static_cast<double>(text_line_count(spec.text)) * spec.size * scale * 1.25;
        keys.position = {};
        AnimationKey<PointKind> from, to;
        from.time = 0;
        from.value = {spec.x * W, H + 0.1 * roll_height};
        to.time = D;
        to.value = {spec.x * W, -roll_height};
        keys.position.push_back(from);
        keys.position.push_back(to);
    }
    auto position = compositor::validate_animation(std::move(keys.position), place[0], place[1]);
    auto size = compositor::validate_animation(std::move(keys.scale), 1, 1);
    auto opacity = compositor::validate_animation(std::move(keys.opacity));
    // One failed list refuses the whole title; the first error in the order position, scale,
    // opacity is the one logged.
    for (const raster::RasterError* error :
         {position ? nullptr : &position.error(), size ? nullptr : &size.error(),
          opacity ? nullptr : &opacity.error()}) {
        if (error) {
            log_refusal(error->text());
            return std::nullopt;
        }
    }

    // Counts every line feed plus one, so a final feed adds a line here, though not in
    // text_line_count.
    const double lines =
        static_cast<double>(std::count(spec.text.begin(), spec.text.end(), '\n')) + 1;
    layer.name = first_line_name(spec.text);
    layer.anchor = Point{0, ((lines - 1) * 1.2 * 0.5 - 0.35) * S};
    layer.position = std::move(*position);
    layer.scale = std::move(*size);
    layer.opacity = std::move(*opacity);
    layer.source = std::move(text);

    // The shadow enters the effect list ahead of the clip's own effects, which are built into the
    // same list further down.
    if (spec.shadow) {
        compositor::animated::DropShadow shadow;
        shadow.color = std::array<double, 4>{0, 0, 0, 0.55};
        shadow.opacity = 1.0;
        shadow.direction = 135.0;
        shadow.distance = 4 * scale;
        shadow.softness = softness;
        layer.effects.push_back({shadow, true});
    }

    layer.start = clip.start.seconds();
    layer.end = layer.start + D;
    layer.offset = layer.start;

    // The clip's opacity is multiplied in only when the title's own is a constant, and only when
    // below 1, so it can lower the opacity but not raise it.
    if (const auto quotient = clip_opacity(clip); quotient && *quotient < 1) {
        if (auto* constant = std::get_if<double>(&layer.opacity.form)) *constant *= *quotient;
    }

    // Masks from the clip's effects are not used for titles. Effects are built for the whole
    // output frame, not for the extent of the text.
    std::vector<compositor::AnimatedMask> dropped;
    compositor::build_layer_effects(clip.effects, local, W, H, scale, layer.effects, dropped);
    layer.blend = clip_blend_mode(clip.blend);
    return layer;
}

}  // namespace canvas::render
