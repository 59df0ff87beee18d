/*
 * Holds the built-in effects as constant tables: one parameter table per adjustable effect, two
 * tables of effect rows that refer to them, and the titles of the categories. The lookups scan
 * these tables in order and hand out pointers or spans into them, which stay valid for the whole
 * run and are not the caller's to free. Effects are found by their id text and parameters by their
 * name text, so those strings are keys: after a rename, values kept under the old name are no
 * longer found and the default applies.
 */
#include "document/effect_catalog.hpp"

namespace document {
namespace {

using enum EffectText;
using C = EffectCategory;

// Units for the third column of the parameter rows; `none` is for plain numbers.
constexpr std::string_view none = "";
constexpr std::string_view percent = "%";
constexpr std::string_view degrees = "°";

// The columns are key, label, unit, minimum, maximum and default: this strength runs from 0 to 100
// and starts at 10. Effect::from_def fills a new effect from the defaults, and
// Effect::param_number_at holds stored values within the two limits.
constexpr ParamDef blur_gaussian[]{{"strength", label_strength, none, 0, 100, 10}};
constexpr ParamDef blur_motion[]{
    {"strength", label_strength, none, 0, 100, 20},
    {"angle", label_angle, degrees, 0, 360, 0},
};
// Width and height start at 1, so reading them through the clamp never gives an area of zero size,
// even from a stored 0.
constexpr ParamDef blur_area[]{
    {"x", label_left_to_right, percent, 0, 100, 50},
    {"y", label_top_to_bottom, percent, 0, 100, 40},
    {"width", label_width, percent, 1, 100, 20},
    {"height", label_height, percent, 1, 100, 25},
    {"pixel", label_pixel_size, none, 4, 80, 24},
};
constexpr ParamDef sharpen[]{{"amount", label_strength, none, 0, 200, 60}};
constexpr ParamDef sepia[]{{"strength", label_strength, none, 0, 100, 80}};
// Hues are angles on the colour circle, so both ends of the range, 0 and 360, mean the same
// colour.
constexpr ParamDef colorize[]{
    {"hue", label_colour, degrees, 0, 360, 30},
    {"strength", label_strength, none, 0, 100, 50},
};
// Both run equally far to either side of 0 and start in the middle.
constexpr ParamDef brightness[]{
    {"brightness", label_brightness, none, -100, 100, 0},
    {"contrast", label_contrast, none, -100, 100, 0},
};
// Starts at 2 because a single step would leave no differences in the picture.
constexpr ParamDef posterize[]{{"steps", label_colours, none, 2, 32, 6}};
constexpr ParamDef mosaic[]{{"size", label_size, none, 2, 120, 24}};
constexpr ParamDef glow[]{
    {"strength", label_strength, none, 0, 100, 40},
    {"radius", label_reach, none, 1, 60, 12},
};
constexpr ParamDef edges[]{{"strength", label_strength, none, 0, 20, 5}};
constexpr ParamDef noise[]{{"strength", label_strength, none, 0, 100, 20}};
constexpr ParamDef shadow[]{
    {"distance", label_distance, none, 0, 100, 10},
    {"softness", label_soft_edge, none, 0, 50, 8},
    {"opacity", label_opacity, percent, 0, 100, 60},
};
// The angle allows two full turns either way, as 720 is 2 x 360, and starts at half a turn.
constexpr ParamDef twirl[]{
    {"angle", label_angle, degrees, -720, 720, 180},
    {"radius", label_reach, percent, 1, 100, 40},
};
// The strength is signed while the radius is held at 1 or more, so only the strength can be 0 or
// negative.
constexpr ParamDef bulge[]{
    {"strength", label_strength, none, -100, 100, 50},
    {"radius", label_reach, percent, 1, 100, 40},
};
// Hue 120 is green on the usual colour circle. Tolerance and softness are in degrees too, on the
// same scale as the hue, not in percent.
constexpr ParamDef green_screen[]{
    {"hue", label_background_colour, degrees, 0, 360, 120},
    {"tolerance", label_range, degrees, 1, 90, 30},
    {"softness", label_soft_edge, degrees, 0, 60, 12},
};
constexpr ParamDef remove_bg[]{{"strength", label_strength, percent, 0, 100, 100}};
constexpr ParamDef luma_key[]{
    {"threshold", label_darkness, none, 0, 100, 15},
    {"softness", label_soft_edge, none, 0, 50, 10},
};
// Width and height may go up to 150 percent, unlike the area blur, which stops at 100. The last
// entry is a switch kept as a number: the clamp holds it within 0..1 but does not round, so a
// stored 0.5 reaches the reader as 0.5.
constexpr ParamDef mask_ellipse[]{
    {"x", label_left_to_right, percent, 0, 100, 50},
    {"y", label_top_to_bottom, percent, 0, 100, 50},
    {"width", label_width, percent, 1, 150, 50},
    {"height", label_height, percent, 1, 150, 50},
    {"softness", label_soft_edge, percent, 0, 50, 8},
    {"invert", label_outside_instead, none, 0, 1, 0},
};
constexpr ParamDef vignette[]{{"strength", label_strength, none, 0, 100, 50}};
constexpr ParamDef letterbox[]{{"height", label_bar_height, percent, 0, 30, 12}};
constexpr ParamDef blur_spin[]{
    {"strength", label_strength, none, 0, 100, 20},
    {"x", label_left_to_right, percent, 0, 100, 50},
    {"y", label_top_to_bottom, percent, 0, 100, 50},
};
constexpr ParamDef blur_zoom[]{
    {"strength", label_strength, none, 0, 100, 30},
    {"x", label_left_to_right, percent, 0, 100, 50},
    {"y", label_top_to_bottom, percent, 0, 100, 50},
};
constexpr ParamDef denoise[]{{"strength", label_strength, none, 0, 100, 50}};
constexpr ParamDef photo_filter[]{
    {"hue", label_colour, degrees, 0, 360, 30},
    {"strength", label_strength, none, 0, 100, 30},
};
// On the colour circle the defaults are a blue for the dark parts and an orange for the light
// parts.
constexpr ParamDef duotone[]{
    {"dark_hue", label_dark_parts_colour, degrees, 0, 360, 230},
    {"light_hue", label_light_parts_colour, degrees, 0, 360, 40},
    {"strength", label_strength, none, 0, 100, 100},
};
// Height and speed may be 0, but the width is held at 1 or more, so a reader never gets a zero
// width through the clamp.
constexpr ParamDef wave[]{
    {"height", label_height, none, 0, 100, 20},
    {"width", label_width, none, 1, 100, 30},
    {"angle", label_angle, degrees, 0, 360, 0},
    {"speed", label_speed, none, 0, 5, 1},
};
constexpr ParamDef wobble[]{
    {"strength", label_strength, none, 0, 100, 20},
    {"size", label_size, none, 1, 100, 20},
    {"speed", label_speed, none, 0, 5, 1},
};
constexpr ParamDef tile[]{{"copies", label_copies_across, none, 1, 5, 2}};
// Offsets are signed and start at 0, unlike the positions elsewhere in these tables, which run
// from 0 to 100.
constexpr ParamDef offset[]{
    {"x", label_left_to_right, percent, -50, 50, 0},
    {"y", label_top_to_bottom, percent, -50, 50, 0},
};
constexpr ParamDef lens_flare[]{
    {"x", label_left_to_right, percent, 0, 100, 25},
    {"y", label_top_to_bottom, percent, 0, 100, 25},
    {"brightness", label_brightness, percent, 0, 300, 100},
};
constexpr ParamDef sparkles[]{
    {"rate", label_how_many, none, 1, 200, 40},
    {"size", label_size, none, 1, 40, 6},
    {"hue", label_colour, degrees, 0, 360, 45},
    {"x", label_left_to_right, percent, 0, 100, 50},
    {"y", label_top_to_bottom, percent, 0, 100, 60},
};
constexpr ParamDef choke[]{{"trim", label_trim, none, -10, 10, 1}};
// A new wipe starts at 50 percent, not at either end, and so do the two wipes below.
constexpr ParamDef wipe_linear[]{
    {"progress", label_how_far, percent, 0, 100, 50},
    {"angle", label_angle, degrees, 0, 360, 0},
    {"softness", label_soft_edge, percent, 0, 50, 5},
};
constexpr ParamDef wipe_clock[]{
    {"progress", label_how_far, percent, 0, 100, 50},
    {"angle", label_angle, degrees, 0, 360, 0},
};
constexpr ParamDef wipe_blocks[]{
    {"progress", label_how_far, percent, 0, 100, 50},
    {"size", label_size, none, 1, 100, 10},
};
// The defaults are all 0 except saturation, which rests at 100 in a range of 0 to 200. A test such
// as any_param_nonzero therefore must not be given saturation to find out whether something was
// changed: its untouched value already counts as nonzero.
constexpr ParamDef color_basic[]{
    {"exposure", label_exposure, none, -4, 4, 0},
    {"contrast", label_contrast, none, -100, 100, 0},
    {"highlights", label_bright_areas, none, -100, 100, 0},
    {"shadows", label_dark_areas, none, -100, 100, 0},
    {"whites", label_whites, none, -100, 100, 0},
    {"blacks", label_blacks, none, -100, 100, 0},
    {"temperature", label_warmth, none, -100, 100, 0},
    {"tint", label_green_to_pink, none, -100, 100, 0},
    {"saturation", label_colour_strength, percent, 0, 200, 100},
    {"vibrance", label_gentle_colour, none, -100, 100, 0},
    {"faded", label_faded, none, 0, 100, 0},
    {"sharpness", label_sharpness, none, 0, 100, 0},
    {"vignette", label_dark_corners, none, 0, 100, 0},
};
// The look is a choice kept as a number, with nine whole values from 0 to 8. A further look needs
// the maximum raised, or the clamp turns a stored 9 into 8.
constexpr ParamDef color_look[]{
    {"look", label_look, none, 0, 8, 0},
    {"amount", label_strength, percent, 0, 100, 100},
};
constexpr ParamDef color_lut[]{{"amount", label_strength, percent, 0, 100, 100}};

// Each row refers to its parameter table by span, so the tables have to be declared above; `{}`
// stands for an effect without parameters. Rows of one category are not kept together: blur.spin,
// for instance, comes after the frame effects. Grouping must therefore go by the category column,
// not by position. Ids have to be unique, since the search stops at the first match.
constexpr EffectDef listed_rows[]{
    {"blur.gaussian", blur_gaussian_name, blur_gaussian_description, "Gaussian Blur", blur_gaussian,
     "icons/droplet.svg", true, C::BlurAndSharpen},
    {"blur.motion", blur_motion_name, blur_motion_description, "Directional Blur", blur_motion,
     "icons/wind.svg", false, C::BlurAndSharpen},
    {"blur.area", blur_area_name, blur_area_description, "Mosaic mask", blur_area,
     "icons/scan-face.svg", true, C::BlurAndSharpen},
    {"sharpen", sharpen_name, sharpen_description, "Unsharp Mask", sharpen, "icons/focus.svg",
     false, C::BlurAndSharpen},
    {"black_white",
     black_white_name,
     black_white_description,
     "Black & White",
     {},
     "icons/contrast.svg",
     true,
     C::Colour},
    {"sepia", sepia_name, sepia_description, "Sepia", sepia, "icons/coffee.svg", false, C::Colour},
    {"colorize", colorize_name, colorize_description, "Tint", colorize, "icons/palette.svg", false,
     C::Colour},
    {"brightness", brightness_name, brightness_description, "Brightness & Contrast", brightness,
     "icons/sun.svg", false, C::Colour},
    {"invert", invert_name, invert_description, "Invert", {}, "icons/blend.svg", false, C::Colour},
    {"posterize", posterize_name, posterize_description, "Posterize", posterize, "icons/layers.svg",
     false, C::Style},
    {"mosaic", mosaic_name, mosaic_description, "Mosaic", mosaic, "icons/layout-grid.svg", false,
     C::Style},
    {"glow", glow_name, glow_description, "Glow", glow, "icons/sun-dim.svg", false,
     C::LightAndShadow},
    {"edges", edges_name, edges_description, "Find Edges", edges, "icons/pen-line.svg", false,
     C::Style},
    {"noise", noise_name, noise_description, "Noise", noise, "icons/film.svg", false, C::Style},
    {"shadow", shadow_name, shadow_description, "Drop Shadow", shadow, "icons/square.svg", false,
     C::LightAndShadow},
    {"twirl", twirl_name, twirl_description, "Twirl", twirl, "icons/rotate-cw.svg", false,
     C::BendAndTwist},
    {"bulge", bulge_name, bulge_description, "Bulge", bulge, "icons/circle.svg", false,
     C::BendAndTwist},
    {"mirror",
     mirror_name,
     mirror_description,
     "Mirror",
     {},
     "icons/flip-horizontal-2.svg",
     false,
     C::BendAndTwist},
    {"green_screen", green_screen_name, green_screen_description, "Ultra Key, Chroma Key",
     green_screen, "icons/pipette.svg", true, C::CutOut},
    {"remove_bg", remove_bg_name, remove_bg_description, "Background removal, Roto", remove_bg,
     "icons/user-round.svg", true, C::CutOut},
    {"luma_key", luma_key_name, luma_key_description, "Luma Key", luma_key, "icons/moon.svg", false,
     C::CutOut},
    {"mask_ellipse", mask_ellipse_name, mask_ellipse_description, "Ellipse Mask", mask_ellipse,
     "icons/circle-dashed.svg", false, C::Frame},
    {"vignette", vignette_name, vignette_description, "Vignette", vignette, "icons/aperture.svg",
     true, C::Frame},
    {"letterbox", letterbox_name, letterbox_description, "Letterbox", letterbox,
     "icons/rectangle-horizontal.svg", false, C::Frame},
    {"blur.spin", blur_spin_name, blur_spin_description, "Radial Blur (Spin)", blur_spin,
     "icons/rotate-cw.svg", false, C::BlurAndSharpen},
    {"blur.zoom", blur_zoom_name, blur_zoom_description, "Radial Blur (Zoom)", blur_zoom,
     "icons/zoom-in.svg", true, C::BlurAndSharpen},
    {"denoise", denoise_name, denoise_description, "Remove Grain, Noise Reduction", denoise,
     "icons/eraser.svg", true, C::BlurAndSharpen},
    {"photo_filter", photo_filter_name, photo_filter_description, "Photo Filter", photo_filter,
     "icons/thermometer.svg", true, C::Colour},
    {"duotone", duotone_name, duotone_description, "Tint, Duotone", duotone,
     "icons/swatch-book.svg", false, C::Colour},
    {"wave", wave_name, wave_description, "Wave Warp", wave, "icons/waves-horizontal.svg", false,
     C::BendAndTwist},
    {"wobble", wobble_name, wobble_description, "Turbulent Displace", wobble, "icons/flame.svg",
     false, C::BendAndTwist},
    {"tile", tile_name, tile_description, "Motion Tile", tile, "icons/layout-grid.svg", false,
     C::BendAndTwist},
    {"offset", offset_name, offset_description, "Offset", offset, "icons/move.svg", false,
     C::BendAndTwist},
    {"lens_flare", lens_flare_name, lens_flare_description, "Lens Flare", lens_flare,
     "icons/sunrise.svg", true, C::LightAndShadow},
    {"sparkles", sparkles_name, sparkles_description, "Particles, CC Particle World", sparkles,
     "icons/star.svg", false, C::LightAndShadow},
    {"choke", choke_name, choke_description, "Simple Choker, Matte Choker", choke,
     "icons/shrink.svg", false, C::CutOut},
    {"wipe.linear", wipe_linear_name, wipe_linear_description, "Linear Wipe", wipe_linear,
     "icons/blinds.svg", false, C::RevealAndHide},
    {"wipe.clock", wipe_clock_name, wipe_clock_description, "Radial Wipe, Clock Wipe", wipe_clock,
     "icons/clock.svg", false, C::RevealAndHide},
    {"wipe.blocks", wipe_blocks_name, wipe_blocks_description, "Block Dissolve", wipe_blocks,
     "icons/blocks.svg", false, C::RevealAndHide},
};
// Adding or removing a row stops the build until this count is changed as well, so the list cannot
// grow or shrink unnoticed.
static_assert(std::size(listed_rows) == 39);

// These rows stay out of listed() but by_id still finds them. color.curves has no parameter table,
// so Effect::from_def makes an empty map for it and param() finds nothing.
constexpr EffectDef colour_panel_rows[]{
    {"color.lut", color_lut_name, color_lut_description, "LUT, Input LUT", color_lut,
     "icons/file-input.svg", false, C::Colour},
    {"color.look", color_look_name, color_look_description, "Creative Look, LUT", color_look,
     "icons/palette.svg", true, C::Colour},
    {"color.basic", color_basic_name, color_basic_description, "Basic Correction", color_basic,
     "icons/sliders-horizontal.svg", true, C::Colour},
    {"color.curves",
     color_curves_name,
     color_curves_description,
     "RGB Curves",
     {},
     "icons/spline.svg",
     false,
     C::Colour},
};

// Indexed by the numeric value of EffectCategory, so the order must follow the enumerators. A
// category inserted in the middle of only one of the two would shift every title after it.
constexpr EffectText group_titles[]{
    group_blur_and_sharpen, group_colour,  group_style, group_bend_and_twist,
    group_light_and_shadow, group_cut_out, group_frame, group_reveal_and_hide,
};

// Equal lengths first, then the bytes.
const EffectDef* find_in(std::span<const EffectDef> rows, std::string_view id) {
    // Takes the first match, so a repeated id would hide the later row.
    for (const EffectDef& row : rows)
        if (row.id.size() == id.size() && row.id == id) return &row;
    return nullptr;
}

}  // namespace

// A value beyond the titles gives an empty view instead of reading past the array: with eight
// titles, 7 is the last valid index and 8 gives the empty one.
std::string_view category_title(EffectCategory category) {
    const auto index = static_cast<std::size_t>(category);
    return index < std::size(group_titles) ? effect_texts(group_titles[index]) : std::string_view{};
}

// Null when the effect has no parameter of that name, which is the answer to every name for rows
// with an empty table.
const ParamDef* EffectDef::param(std::string_view name) const {
    for (const ParamDef& def : params)
        if (def.name == name) return &def;
    return nullptr;
}

// Searches the listed effects first, then the colour panel: "color.look" fails against all 39
// listed rows and matches the second panel row. An unknown id gives null, so callers have to check
// before use.
const EffectDef* EffectDef::by_id(std::string_view id) {
    if (const EffectDef* row = find_in(listed_rows, id)) return row;
    return find_in(colour_panel_rows, id);
}

// Leaves out the colour panel's rows; code that must cover every effect needs colour_rows() as
// well. The span views the constant table, so keeping it is fine.
std::span<const EffectDef> EffectDef::listed() {
    return listed_rows;
}

// Gives the rows in table order: lut, look, basic, curves.
std::span<const EffectDef> EffectDef::colour_rows() {
    return colour_panel_rows;
}

}  // namespace document
