// Writes the colours the guide pictures are drawn in, as shell assignments that
// scripts/make_sample_media.sh reads:
//
//   write_guide_palette <output file>
//
// The pictures show the editor as it looks in its dark mode, so the roles come from the dark
// set, the clip colours from the swatches. Each line is name='#rrggbb' (or '#rrggbbaa' for a
// role with transparency).

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "ui/theme/colours.hpp"
#include "ui/theme/swatches.hpp"

namespace {

int channel(float value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.f), 1.f) * 255.f));
}

std::string assignment(std::string_view name, ui::Colour colour) {
    const platform::ui::Rgba c = colour.to_rgba();
    const std::string alpha = c.a < 1.f ? fmt::format("{:02x}", channel(c.a)) : "";
    return fmt::format("{}='#{:02x}{:02x}{:02x}{}'\n", name, channel(c.r), channel(c.g),
                       channel(c.b), alpha);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_guide_palette <output file>\n", stderr);
        return 2;
    }
    const ui::ThemeColours& c = ui::dark_theme_colours();
    const struct {
        std::string_view name;
        ui::Colour colour;
    } roles[]{
        {"accent", c.accent},
        {"on_accent", c.on_accent},
        {"sunken", c.sunken},
        {"panel", c.panel},
        {"background", c.background},
        {"surface", c.surface},
        {"deep", c.deep},
        {"border", c.border},
        {"border_strong", c.border_strong},
        {"text", c.text},
        {"text_secondary", c.text_secondary},
        {"text_muted", c.text_muted},
        {"text_faint", c.text_faint},
        {"success", c.success},
        {"warning", c.warning},
        {"danger", c.danger},
        {"info", c.info},
        {"scrim", c.scrim},
        {"knob", c.knob},
        {"control_fill", c.control_fill},
        {"groove", c.groove},
    };
    std::string text;
    for (const auto& role : roles) text += assignment(role.name, role.colour);
    for (std::size_t i = 0; i < ui::SWATCHES.size(); ++i)
        text += assignment(fmt::format("clip_{}", ui::SWATCHES[i].name), ui::swatch_colour(i));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_guide_palette: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
