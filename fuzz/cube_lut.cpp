// color::parse_lut_text, the ".cube" reader: a table it reads holds the entries its sizes
// declare, keeps the text whole and maps any colour, in range or not.

#include "color/lut_text.hpp"
#include "support/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const auto lut = color::parse_lut_text(text);
    if (!lut) return 0;
    const color::CubeLutData& table = *lut->data;
    const std::size_t edge = table.cube_size;
    fuzz::check(table.entries.size() == 3 * (table.shaper_size + edge * edge * edge),
                "a table holds the entries its sizes declare");
    fuzz::check(*lut->text == text, "a table keeps its text");
    for (const color::Rgb rgb : {color::Rgb{0.0f, 0.0f, 0.0f}, color::Rgb{1.0f, 1.0f, 1.0f},
                                 color::Rgb{0.25f, 0.5f, 0.75f}, color::Rgb{-3.0f, 2.0f, 1e30f}})
        (void)lut->map_color(rgb);
    return 0;
}
