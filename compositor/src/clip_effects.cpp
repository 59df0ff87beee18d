/*
 * Turns a clip's effect list into the effect records and masks of a layer. build_layer_effects
 * walks the list in order, finds each enabled effect's builder in a table by id, and hands it a
 * Row to read parameters from and a Records to append to. Some parameters stay animated in the
 * record, while others are read at the one time given, so the records describe that time and must
 * be built again for another. Keys of colour-file texts and the warning about left-out records are
 * remembered per effect list between calls.
 */
#include "compositor/clip_effects.hpp"

#include <cmath>
#include <cstdint>

#include "base/log.hpp"
#include "color/color_look.hpp"
#include "compositor/layer_evaluation.hpp"
#include "compositor/param_layer_value.hpp"
#include "document/effect_catalog.hpp"
#include "document/effect_params.hpp"
#include "held_effect_lists.hpp"
#include "lut_cache.hpp"

namespace compositor {
namespace {

using Colour = std::array<double, 4>;

// The larger of v and 1; 1 for NaN.
double at_least_one(double v) {
    return v > 1 ? v : 1;
}

// The smaller of v and 50; 50 for NaN.
double at_most_fifty(double v) {
    return v < 50 ? v : 50;
}

// The larger of 1.5 x S and 0.5, the sharpening radius; 0.5 for NaN.
double sharpen_radius(double S) {
    const double r = 1.5 * S;
    return r > 0.5 ? r : 0.5;
}

// Truncated to 0 ... 4294967295; NaN gives 0.
std::uint32_t to_u32(double v) {
    // The negated test sends NaN and negative numbers to 0. Both limits must be tested before the
    // cast, since converting a double outside the integer's range is undefined.
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

// Darkens the colour for k below 1; alpha is set to 1, not scaled.
Colour scaled(const Colour& c, double k) {
    return {k * c[0], k * c[1], k * c[2], 1};
}

// c + k (1 - c) per channel, alpha 1.
Colour lightened(const Colour& c, double k) {
    return {c[0] + k * (1 - c[0]), c[1] + k * (1 - c[1]), c[2] + k * (1 - c[2]), 1};
}

const Colour white{1, 1, 1, 1};
const Colour black{0, 0, 0, 1};

// One effect's parameters and the layer it acts on.
struct Row {
    // The list the effect belongs to.
    const document::EffectList& list;
    std::span<const document::ParamDef> defs;
    const document::ParamMap& params;
    base::Time t;
    // The same moment as t, for records that depend on elapsed time.
    double seconds;
    // The layer's width and height, which percentages refer to, and the factor S for lengths
    // stored as plain numbers.
    double W, H, S;
    // The short side.
    double m;

    // Keeps the keyframes, with every value clamped and mapped. The error is dropped here, so a
    // parameter that cannot be used silently becomes its mapped default.
    ScalarValue anim(std::string_view name, const ParamMapping& f) const {
        return param_to_layer_value(defs, params, name, f).value;
    }
    // Also keeps the keyframes, but without clamping or mapping; used for angles and a hue.
    ScalarValue raw(std::string_view name) const {
        return param_to_layer_value_raw(defs, params, name);
    }
    // The value at t alone. Whatever is built from it is fixed in the record and does not follow
    // the keyframes.
    double now(std::string_view name) const {
        return document::param_number_by_name(defs, params, name, t);
    }
    PointValue centre() const { return PointKind::Value{W / 2, H / 2}; }
    // The point at now(x) % of the width and now(y) % of the height.
    PointValue place(std::string_view x, std::string_view y) const {
        // With W = 1920, an x of 50 gives 960.
        return PointKind::Value{now(x) / 100 * W, now(y) / 100 * H};
    }
};

// The records of one layer, at most 64 effects.
struct Records {
    // Both refer to the caller's vectors, so entries already there stay in front and effects among
    // them count towards the limit.
    std::vector<AnimatedLayerEffect>& effects;
    std::vector<AnimatedMask>& masks;
    // Set once a record is refused; build_layer_effects reads it after the walk to decide on the
    // warning.
    bool left_out = false;

    void add(AnimatedEffectParams params) {
        if (effects.size() >= max_layer_effects) {
            left_out = true;
            return;
        }
        effects.push_back(AnimatedLayerEffect{std::move(params), true});
    }
};

ScalarValue constant(double v) {
    return v;
}

const auto identity = [](double v) { return v; };
const auto hundredth = [](double v) { return v / 100; };

void lut_record(const Row& r, const color::CubeLut& table, Records& out) {
    out.add(animated::Lut{r.anim("amount", hundredth), table.data, table.key, true});
}

// Appends up to four records, in the order tone, vignette, colour correction, sharpening. Tone,
// vignette and sharpening are decided for r.t: a keyed vignette that is 0 at that time adds no
// record, even if it is above 0 later.
void colour_basic(const Row& r, Records& out) {
    if (document::any_param_nonzero(
            r.defs, r.params, {"highlights", "shadows", "whites", "blacks", "vibrance", "faded"},
            r.t))
        out.add(animated::Tone{r.anim("highlights", hundredth), r.anim("shadows", hundredth),
                               r.anim("whites", hundredth), r.anim("blacks", hundredth),
                               r.anim("vibrance", hundredth), r.anim("faded", hundredth)});
    if (r.now("vignette") > 0)
        out.add(animated::Vignette{r.anim("vignette", hundredth), constant(1)});
    // Appended whatever the values are. Stored saturation is centred on 100, so 100 becomes 0 and
    // 150 becomes 50.
    out.add(animated::ColorCorrect{
        r.anim("exposure", identity), r.anim("temperature", identity), r.anim("tint", identity),
        constant(0), r.anim("contrast", identity),
        r.anim("saturation", [](double v) { return v - 100; }), constant(0), constant(1)});
    // A sharpness of 25 gives 0.5. The radius follows S but stays at 0.5 or above: S = 1 gives
    // 1.5, while S = 0.2 would give 0.3 and is raised to 0.5.
    if (r.now("sharpness") > 0)
        out.add(animated::Sharpen{r.anim("sharpness", [](double v) { return v / 50; }),
                                  constant(sharpen_radius(r.S))});
}

void colour_look(const Row& r, Records& out) {
    const color::ColorLook look = color::ColorLook::from_number(r.now("look"));
    if (look.name() == color::ColorLook::None) return;
    // A look without a table adds no record, as with the None look above.
    if (const auto table = color::look_lut(look)) lut_record(r, *table, out);
}

void colour_curves(const Row& r, Records& out) {
    using document::Effect;
    // A channel whose parameter is absent stays empty instead of becoming a curve without points.
    // The master curve is read either way.
    const auto channel = [&](std::string_view name) -> std::optional<CurvePointsValue> {
        if (!r.params.contains(std::string(name))) return std::nullopt;
        return CurvePointsValue(Effect::param_values_at(r.params, name));
    };
    out.add(animated::Curves{Effect::param_values_at(r.params, "master"), channel("red"),
                             channel("green"), channel("blue")});
}

// The key of a colour-file text of a shared effect list, hashed once per text while the list
// is someone's.
color::LutKey remembered_key(const document::EffectList& list, const std::string& text) {
    struct Remembered {
        // Compared by address and not read through, so finding a known text costs no pass over its
        // contents.
        const std::string* text;
        color::LutKey key;
    };
    // Shared by all calls and sized like the table cache it serves.
    static HeldEffectLists<Remembered> remembered(lut_cache_capacity);
    if (const auto found =
            remembered.find(list, [&](const Remembered& r) { return r.text == &text; }))
        return found->key;
    // Reached for a text not yet remembered for this list; an equal text at another address is
    // hashed again.
    const color::LutKey key = lut_text_key(text);
    remembered.hold(list, {&text, key});
    return key;
}

void colour_file(const Row& r, Records& out) {
    // A missing parameter, a value that is not a string, or a text that yields no table each leave
    // the picture without a record from this effect.
    const auto found = r.params.find("cube");
    if (found == r.params.end()) return;
    const auto* text = std::get_if<std::string>(&found->second.value);
    if (!text) return;
    if (const auto table = cached_lut(remembered_key(r.list, *text), *text))
        lut_record(r, *table, out);
}

// The mask is read entirely at r.t, so a moving oval depends on the records being built anew for
// each time.
void oval_mask(const Row& r, Records& out) {
    const double w = r.now("width") / 100 * r.W;
    const double h = r.now("height") / 100 * r.H;
    // x and y give the centre, so half the size is taken off. With W = 1000, x = 50 and width =
    // 40, w is 400 and left is 500 - 200 = 300.
    const double left = r.now("x") / 100 * r.W - w / 2;
    const double top = r.now("y") / 100 * r.H - h / 2;
    AnimatedMask mask;
    mask.path = ellipse_path(left, top, w, h);
    // A percentage of the short side, so the softness is the same in both directions.
    mask.feather = r.now("softness") / 100 * r.m;
    mask.opacity = 1.0;
    mask.expansion = 0.0;
    // The switch is stored as a number; 0.5 and above counts as on.
    mask.inverted = r.now("invert") >= 0.5;
    mask.mode = raster::MaskMode::Add;
    // Masks go straight into their own vector and do not count towards the limit that add keeps.
    out.masks.push_back(std::move(mask));
}

using Builder = void (*)(const Row&, Records&);

// The builder is a plain function pointer, so a lambda in the table cannot capture anything; all
// its input comes through the Row.
struct RowBuilder {
    std::string_view id;
    Builder build;
};

// What each row appends.
const RowBuilder builders[]{
    {"blur.gaussian",
     [](const Row& r, Records& out) {
         // Copied so that the mapping holds no reference to the Row, which lives only for the
         // builder's call. The blur grows with the width: strength 100 at W = 1000 gives 30.
         const double W = r.W;
         out.add(animated::Blur{r.anim("strength", [W](double v) { return v / 100 * 0.03 * W; })});
     }},
    {"blur.motion",
     [](const Row& r, Records& out) {
         // Twice the reach of the Gaussian row: strength 100 at W = 1000 gives 60. The angle is
         // fixed at its value at r.t, while the strength stays animated.
         const double W = r.W;
         out.add(animated::DirectionalBlur{
             constant(r.now("angle")),
             r.anim("strength", [W](double v) { return v / 100 * 0.06 * W; })});
     }},
    {"blur.area",
     [](const Row& r, Records& out) {
         const double S = r.S;
         // The area's centre and size are fixed for r.t; the pixel size stays animated and never
         // falls below 1, even for a stored 0.
         out.add(animated::BlurArea{
             r.place("x", "y"),
             PointKind::Value{r.now("width") / 100 * r.W, r.now("height") / 100 * r.H},
             r.anim("pixel", [S](double v) { return at_least_one(v * S); })});
     }},
    {"sharpen",
     [](const Row& r, Records& out) {
         // Here 60 maps to 1, whereas the sharpness of colour_basic reaches 1 at 50.
         out.add(animated::Sharpen{r.anim("amount", [](double v) { return v / 60; }),
                                   constant(sharpen_radius(r.S))});
     }},
    {"black_white", [](const Row&, Records& out) { out.add(animated::BlackWhite{constant(1)}); }},
    {"sepia",
     [](const Row& r, Records& out) { out.add(animated::Sepia{r.anim("strength", hundredth)}); }},
    {"colorize",
     [](const Row& r, Records& out) {
         out.add(animated::Colorize{r.raw("hue"), r.anim("strength", hundredth)});
     }},
    {"brightness",
     [](const Row& r, Records& out) {
         // The same record as in colour_basic, but brightness fills the fourth number, which
         // colour_basic leaves at 0, and exposure stays 0.
         out.add(animated::ColorCorrect{
             constant(0), constant(0), constant(0), r.anim("brightness", identity),
             r.anim("contrast", identity), constant(0), constant(0), constant(1)});
     }},
    {"invert", [](const Row&, Records& out) { out.add(animated::Invert{constant(1)}); }},
    {"posterize",
     [](const Row& r, Records& out) { out.add(animated::Posterize{r.anim("steps", identity)}); }},
    {"mosaic",
     [](const Row& r, Records& out) {
         const double S = r.S;
         // The lower bound applies after scaling: a size of 4 at S = 0.1 would be 0.4 and becomes
         // 1.
         out.add(animated::Mosaic{r.anim("size", [S](double v) { return at_least_one(v * S); })});
     }},
    {"glow",
     [](const Row& r, Records& out) {
         const double S = r.S;
         // Strength 100 becomes 2, not 1.
         out.add(animated::Glow{white, constant(0.6),
                                r.anim("radius", [S](double v) { return v * S; }),
                                r.anim("strength", [](double v) { return v / 100 * 2; }), false});
     }},
    {"edges", [](const Row& r,
                 Records& out) { out.add(animated::FindEdges{r.anim("strength", identity)}); }},
    {"noise",
     [](const Row& r, Records& out) {
         // Counts whole thirtieths of a second, so the number holds within each thirtieth and then
         // changes: 1.5 s gives 45. Times below 0 give 0.
         out.add(animated::Noise{r.anim("strength", hundredth), to_u32(r.seconds * 30), false});
     }},
    {"shadow",
     [](const Row& r, Records& out) {
         const double S = r.S;
         // Distance and softness are plain lengths and follow S; opacity is a percentage and does
         // not.
         out.add(animated::DropShadow{black, r.anim("opacity", hundredth), constant(135),
                                      r.anim("distance", [S](double v) { return v * S; }),
                                      r.anim("softness", [S](double v) { return v * S; })});
     }},
    {"twirl",
     [](const Row& r, Records& out) {
         const double m = r.m;
         // The radius is a percentage of the short side: 50 with m = 1080 gives 540.
         out.add(animated::Twirl{
             r.raw("angle"), r.anim("radius", [m](double v) { return v / 100 * m; }), r.centre()});
     }},
    {"bulge",
     [](const Row& r, Records& out) {
         const double m = r.m;
         out.add(animated::Bulge{r.anim("strength", hundredth),
                                 r.anim("radius", [m](double v) { return v / 100 * m; }),
                                 r.centre()});
     }},
    {"mirror",
     [](const Row& r, Records& out) {
         out.add(animated::Mirror{r.centre(), constant(0)});
     }},
    {"green_screen",
     [](const Row& r, Records& out) {
         // The key colour is fixed from the hue at r.t, while the tolerances stay animated. A
         // tolerance of 90 gives 0.6 and one of 45 gives 0.3; a softness of 60 gives 0.4.
         out.add(animated::ChromaKey{
             hue_colour(r.now("hue")), r.anim("tolerance", [](double v) { return v / 90 * 0.6; }),
             r.anim("softness", [](double v) { return v / 60 * 0.4; }), constant(0.5)});
     }},
    // The layer builder cuts the people out itself.
    {"remove_bg", [](const Row&, Records&) {}},
    {"luma_key",
     [](const Row& r, Records& out) {
         // Softness is capped before the division, so a stored 80 gives 0.5.
         out.add(animated::LumaKey{
             r.anim("threshold", hundredth),
             r.anim("softness", [](double v) { return at_most_fifty(v) / 100; }), false});
     }},
    {"mask_ellipse", oval_mask},
    {"vignette",
     [](const Row& r, Records& out) {
         out.add(animated::Vignette{r.anim("strength", hundredth), constant(1)});
     }},
    {"letterbox",
     [](const Row& r, Records& out) { out.add(animated::Letterbox{r.anim("height", hundredth)}); }},
    {"blur.spin",
     [](const Row& r, Records& out) {
         // The same record as blur.zoom below; the last flag is what separates the two.
         out.add(animated::RadialBlur{r.anim("strength", hundredth), r.place("x", "y"), false});
     }},
    {"blur.zoom",
     [](const Row& r, Records& out) {
         out.add(animated::RadialBlur{r.anim("strength", hundredth), r.place("x", "y"), true});
     }},
    {"denoise",
     [](const Row& r, Records& out) { out.add(animated::Denoise{r.anim("strength", hundredth)}); }},
    {"photo_filter",
     [](const Row& r, Records& out) {
         out.add(animated::PhotoFilter{hue_colour(r.now("hue")), r.anim("strength", hundredth)});
     }},
    {"duotone",
     [](const Row& r, Records& out) {
         // Both tones are fixed from their hues at r.t. If both hues are 0, pure red, the dark
         // tone is (0.3, 0, 0) and the light one (1, 0.6, 0.6).
         out.add(animated::ToneMap2{scaled(hue_colour(r.now("dark_hue")), 0.3),
                                    lightened(hue_colour(r.now("light_hue")), 0.6),
                                    r.anim("strength", hundredth)});
     }},
    {"wave",
     [](const Row& r, Records& out) {
         const double m = r.m;
         // Height 100 with m = 1000 gives 50. The width is held at 1 or more, and the speed is
         // passed on without being multiplied by time.
         out.add(animated::WaveWarp{
             r.anim("height", [m](double v) { return v / 100 * 0.05 * m; }),
             r.anim("width", [m](double v) { return at_least_one(v / 100 * m); }), r.raw("angle"),
             constant(r.now("speed"))});
     }},
    {"wobble",
     [](const Row& r, Records& out) {
         const double m = r.m;
         // Unlike in the wave row, speed is multiplied by the time here: a speed of 2 at 3 s gives
         // 6. The speed is the one at r.t, so a keyed speed is not summed over the time before.
         out.add(animated::Turbulence{
             r.anim("strength", [m](double v) { return v / 100 * 0.05 * m; }),
             r.anim("size", [m](double v) { return at_least_one(v / 100 * 0.5 * m); }),
             constant(r.now("speed") * r.seconds), 0});
     }},
    {"tile",
     [](const Row& r, Records& out) {
         // One parameter fills both numbers, so the two stay equal at every time.
         out.add(
             animated::MotionTile{r.anim("copies", identity), r.anim("copies", identity), false});
     }},
    {"offset",
     [](const Row& r, Records& out) {
         // The shift is measured from the centre and runs against x and y: 50 gives no shift, and
         // x = 75 with W = 1000 gives 500 - 750 = -250.
         out.add(animated::Offset{
             PointKind::Value{r.W / 2 - r.now("x") / 100 * r.W, r.H / 2 - r.now("y") / 100 * r.H}});
     }},
    {"lens_flare",
     [](const Row& r, Records& out) {
         out.add(animated::LensFlare{white, r.place("x", "y"), r.anim("brightness", hundredth)});
     }},
    {"sparkles",
     [](const Row& r, Records& out) {
         const double S = r.S;
         const Colour c = hue_colour(r.now("hue"));
         // The first colour is the hue moved halfway to white; the second is the plain hue with
         // alpha 0. The 0.25 factor ties that number to the short side, while the size follows S.
         out.add(animated::Particles{lightened(c, 0.5), Colour{c[0], c[1], c[2], 0},
                                     r.anim("rate", identity), constant(1.5), r.place("x", "y"),
                                     constant(0.25 * r.m), constant(360), constant(0), constant(0),
                                     r.anim("size", [S](double v) { return v * S; }), 0});
     }},
    {"choke",
     [](const Row& r, Records& out) {
         const double S = r.S;
         out.add(animated::Choker{r.anim("trim", [S](double v) { return v * S; })});
     }},
    {"wipe.linear",
     [](const Row& r, Records& out) {
         const double m = r.m;
         out.add(animated::WipeLinear{r.anim("progress", hundredth), r.raw("angle"),
                                      r.anim("softness", [m](double v) { return v / 100 * m; })});
     }},
    {"wipe.clock",
     [](const Row& r, Records& out) {
         out.add(animated::WipeRadial{r.anim("progress", hundredth), r.raw("angle"), r.centre()});
     }},
    {"wipe.blocks",
     [](const Row& r, Records& out) {
         const double m = r.m;
         // Size 100 with m = 1000 gives blocks of 250; small sizes are held at 1.
         out.add(animated::WipeBlocks{
             r.anim("progress", hundredth),
             r.anim("size", [m](double v) { return at_least_one(v / 100 * 0.25 * m); }), 0});
     }},
    {"color.lut", colour_file},
    {"color.look", colour_look},
    {"color.basic", colour_basic},
    {"color.curves", colour_curves},
};

// Gives null for an id without a row, which the caller skips. remove_bg has a row that appends
// nothing.
Builder builder_of(std::string_view id) {
    for (const RowBuilder& b : builders)
        if (b.id == id) return b.build;
    return nullptr;
}

// Whether the list was not reported yet for records left out (while it is someone's).
bool first_report(const document::EffectList& effects) {
    // Lives as long as the process, so the warning is not repeated on each call for the same list.
    static HeldEffectLists<bool> reported(64);
    return reported.hold_new(effects, true);
}

}  // namespace

std::array<double, 4> hue_colour(double degrees) {
    // fmod keeps the sign of its input, so a negative hue needs a turn added: -30 becomes 330.
    double h = std::fmod(degrees, 360.0);
    if (h < 0) h += 360;
    h /= 60;
    const std::uint32_t sector = to_u32(std::trunc(h));
    // The channel that is neither full nor zero, rising and falling in turn from sector to sector.
    // Hue 90 gives h = 1.5, sector 1 and x = 0.5, so the colour is (0.5, 1, 0).
    const double x = 1 - std::abs(h - 2 * std::trunc(h / 2) - 1);
    switch (sector) {
        case 0:
            return {1, x, 0, 1};
        case 1:
            return {x, 1, 0, 1};
        case 2:
            return {0, 1, x, 1};
        case 3:
            return {0, x, 1, 1};
        case 4:
            return {x, 0, 1, 1};
        // Sector 5, and also 6: a tiny negative hue plus 360 can round to exactly 360, where x is
        // 0 and the result is red.
        default:
            return {1, 0, x, 1};
    }
}

// Appends to both vectors without clearing them, in the order of the list; a null list adds
// nothing. Disabled effects, kinds missing from the catalogue and effects without a builder are
// passed over.
void build_layer_effects(const document::EffectList& effects, base::Time t, double W, double H,
                         double S, std::vector<AnimatedLayerEffect>& effects_out,
                         std::vector<AnimatedMask>& masks_out) {
    if (!effects) return;
    Records out{effects_out, masks_out};
    const double m = H < W ? H : W;
    for (const document::Effect& effect : *effects) {
        if (!effect.enabled) continue;
        const document::EffectDef* def = document::EffectDef::by_id(effect.kind);
        if (!def) continue;
        const Builder build = builder_of(def->id);
        if (!build) continue;
        // The Row refers to the effect and the list rather than copying them, so a builder must
        // not keep it beyond its call.
        build(Row{effects, def->params, effect.params, t, t.seconds(), W, H, S, m}, out);
    }
    // Tested once after the walk, however many records were refused. left_out comes first so that
    // a list within the limit is not marked as reported.
    if (out.left_out && first_report(effects))
        base::log_record(spdlog::level::warn, "vantor_app::render",
                         "a clip has more effect records than a layer takes (" +
                             std::to_string(max_layer_effects) + "); the rest were left out");
}

// Builds a list of one enabled effect with the parameters its definition gives and sends it
// through build_layer_effects, so a preview uses the same builders as a clip. An unknown id gives
// nothing; a known effect without a builder gives empty records.
std::optional<PreviewRecords> effect_preview_records(std::string_view id) {
    const document::EffectDef* def = document::EffectDef::by_id(id);
    if (!def) return std::nullopt;
    document::Effect effect;
    effect.id = 1;
    effect.kind = std::string(def->id);
    effect.enabled = true;
    effect.params = document::Effect::from_def(def->params);
    const document::EffectList effects = document::share(std::vector{std::move(effect)});
    PreviewRecords records;
    build_layer_effects(effects, base::Time{1, 1}, preview_width, preview_height, preview_scale,
                        records.effects, records.masks);
    return records;
}

}  // namespace compositor
