/*
 * Renders a look as ".cube" text by sampling it on a regular lattice, then parses that text into a
 * table. Parsed tables are kept for the life of the process, one slot per look, behind a single
 * mutex.
 */
#include <array>
#include <charconv>
#include <mutex>

#include "color/color_look.hpp"
#include "color/lut_text.hpp"

namespace color {
namespace {

// 17 points make 16 steps of 1/16 = 0.0625, which float holds exactly, so the last point is
// exactly 1.
constexpr int lattice = 17;
// Three values of 7 characters, two spaces and a newline: 21 + 3 = 24.
constexpr std::size_t row_bytes = 24;

// "d.ddddd", rounded to nearest; a negative zero prints as 0.00000.
char* print_value(char* out, char* end, float v) {
    return std::to_chars(out, end, v + 0.0f, std::chars_format::fixed, 5).ptr;
}

}  // namespace

std::string look_lut_text(ColorLook look) {
    std::string text;
    text.reserve(std::size_t{lattice * lattice * lattice} * row_bytes + 32);
    text += "LUT_3D_SIZE 17\n";
    for (int b = 0; b < lattice; ++b) {
        for (int g = 0; g < lattice; ++g) {
            for (int r = 0; r < lattice; ++r) {
                const Rgb rgb = look.apply_to_color(Rgb{static_cast<float>(r) * 0.0625f,
                                                        static_cast<float>(g) * 0.0625f,
                                                        static_cast<float>(b) * 0.0625f});
                char row[64];
                char* p = row;
                for (int c = 0; c < 3; ++c) {
                    p = print_value(p, std::end(row), rgb[c]);
                    *p++ = c < 2 ? ' ' : '\n';
                }
                text.append(row, p);
            }
        }
    }
    return text;
}

std::optional<CubeLut> look_lut(ColorLook look) {
    static std::mutex mutex;
    static std::array<std::optional<CubeLut>, ColorLook::count> tables;
    // Held while a table is built, so each look is built once and later callers wait for it.
    const std::lock_guard lock(mutex);
    std::optional<CubeLut>& table = tables[look.number()];
    if (!table) {
        auto parsed = parse_lut_text(look_lut_text(look));
        // A failed parse leaves the slot empty, so the next call for this look tries again.
        if (!parsed) return std::nullopt;
        table = std::move(*parsed);
    }
    return table;
}

}  // namespace color
