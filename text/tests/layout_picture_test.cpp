// A title page laid out and drawn with Cairo from the faces' glyph outlines, and the same
// texts drawn by pango-view, written to "layout-pictures" in the working folder for a person
// to compare. Nothing is asserted of the pictures.

#include <cairo.h>
#include <gtest/gtest.h>
#include <hb.h>

#include <filesystem>
#include <numbers>

#include "layout_fixtures.hpp"
#include "text/text_layout.hpp"

namespace text {
namespace {

using test::circle;
using test::paragraph_of;

hb_draw_funcs_t* cairo_draw_funcs() {
    // Created once and kept for the life of the process, so there is no matching destroy call.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f, [](hb_draw_funcs_t*, void* cr, hb_draw_state_t*, float x, float y, void*) {
                cairo_move_to(static_cast<cairo_t*>(cr), x, y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f, [](hb_draw_funcs_t*, void* cr, hb_draw_state_t*, float x, float y, void*) {
                cairo_line_to(static_cast<cairo_t*>(cr), x, y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f,
            [](hb_draw_funcs_t*, void* cr, hb_draw_state_t* s, float cx, float cy, float x,
               float y, void*) {
                // Cairo has no quadratic curves. The same curve as a cubic has its handles two
                // thirds of the way from each end to the control point: from 0 over 3 to 6, they
                // lie at 2 and 4.
                cairo_curve_to(static_cast<cairo_t*>(cr), s->current_x + 2.0 / 3 * (cx - s->current_x),
                               s->current_y + 2.0 / 3 * (cy - s->current_y),
                               x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f,
            [](hb_draw_funcs_t*, void* cr, hb_draw_state_t*, float x1, float y1, float x2,
               float y2, float x, float y, void*) {
                cairo_curve_to(static_cast<cairo_t*>(cr), x1, y1, x2, y2, x, y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(
            f, [](hb_draw_funcs_t*, void* cr, hb_draw_state_t*, void*) {
                cairo_close_path(static_cast<cairo_t*>(cr));
            },
            nullptr, nullptr);
        // The table is shared by later calls, and from here on HarfBuzz ignores attempts to change
        // it.
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

void draw(cairo_t* cr, const TextLayout& layout) {
    for (const TextLine& line : layout.lines) {
        for (const GlyphRun& run : line.glyph_runs) {
            if (!run.face) continue;
            // Outlines come in font units: at size 16 with 2048 units per em, one unit is 1/128 of
            // a pixel.
            const double scale = run.size / run.face->units_per_em;
            for (const PositionedGlyph& g : run.glyphs) {
                // Blank glyphs take up room in the line but have no outline to fetch.
                if (g.glyph == blank_glyph_id) continue;
                cairo_save(cr);
                // Moving before scaling keeps g.x and g.y in page units; the other way round they
                // would be scaled as well.
                cairo_translate(cr, g.x, g.y);
                // Font outlines have y pointing up and Cairo has it pointing down, hence the minus
                // sign.
                cairo_scale(cr, scale * run.horizontal_scale, -scale);
                cairo_new_path(cr);
                // The callbacks receive cr as their draw data and add the outline to its current
                // path.
                hb_font_get_glyph_shape(run.face->font.get(), g.glyph, cairo_draw_funcs(), cr);
                // Cairo's path is not part of the saved state and its points were transformed when
                // added, so the outline survives the restore and is filled at its scaled size.
                cairo_restore(cr);
                cairo_fill(cr);
            }
        }
        for (const TextDecoration& d : line.decorations) {
            // d.y is the middle of the stroke: a thickness of 2 at 100 covers 99 to 101.
            cairo_rectangle(cr, d.x_start, d.y - d.thickness / 2, d.x_end - d.x_start, d.thickness);
            cairo_fill(cr);
        }
    }
}

TextArea placed_rectangle(double x, double y, double width, double height,
                          std::uint16_t columns = 1) {
    TextArea area;
    // Turns a position and size into edges: 40, 150 with 520 by 190 ends at 560 and 340.
    area.shape = AreaRectangle{x, y, x + width, y + height};
    area.columns = columns;
    area.column_gap = 24;
    return area;
}

const std::string opening =
    "Once the lines of a paragraph are chosen, each one is placed: its glyphs are sliced "
    "from the shaped runs, its spaces spread, its runs put in visual order and its tabs set.";
const std::string body =
    "Justified text spreads the space between its words so that every line but the last "
    "reaches both edges of its column. Where a shape stands in the way the lines grow "
    "shorter and flow around it, and when a column is full the text goes on at the top of "
    "the next one. Hyphenation breaks long words where the dictionary allows it, which keeps "
    "the spaces of justified lines from growing too wide. Columns of equal width share the "
    "area with a gap between them, and each is a frame of its own for the keep rules.";
const std::string contents = "Line metrics\t3\nTab stops and leaders\t17\nLine placement\t42";
const std::string arabic =
    "النص العربي يكتب من اليمين إلى اليسار، وتوضع الأسطر في ترتيبها المرئي مع الأرقام 2024 "
    "والكلمات اللاتينية مثل Lumora في مكانها الصحيح.";

TEST(LayoutPicture, TitlePageDrawnBesidePango) {
    TextContext& context = test::system_context();
    const std::filesystem::path folder = std::filesystem::current_path() / "layout-pictures";
    // Folders left by an earlier run are no error, and the pictures in them are written over.
    std::filesystem::create_directories(folder);

    TextParagraph first = paragraph_of(opening, "DejaVu Serif", 16, 0);
    first.large_initial = LargeInitial{3, 1};
    const TextParagraph title[] = {first};
    TextArea columns = placed_rectangle(40, 150, 520, 190, 2);
    // The circle has the same centre and radius as the one painted below, so the picture shows
    // whether the lines keep clear of it.
    columns.exclusions = {circle(300, 300, 70)};
    const TextParagraph bodies[] = {paragraph_of(body, "Liberation Serif", 14, 0)};
    TextParagraph toc = paragraph_of(contents, "DejaVu Sans", 14);
    toc.tab_stops = {{tab_right, 400, '.'}};
    const TextParagraph tabs[] = {toc};
    TextParagraph rtl = paragraph_of(arabic, "DejaVu Sans", 16, 0);
    rtl.direction = direction_right_to_left;
    const TextParagraph arabics[] = {rtl};

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 820);
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface is transparent; the page is painted white before the text.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The circle is filled before the text, so a line that ran into it would stay visible on top.
    cairo_set_source_rgb(cr, 0.85, 0.9, 1);
    cairo_arc(cr, 300, 300, 70, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const TextLayout layouts[] = {
        layout_text_block(title, placed_rectangle(40, 30, 520, 110), context, {}),
        layout_text_block(bodies, columns, context, {}),
        layout_text_block(tabs, placed_rectangle(40, 480, 520, 100), context, {}),
        layout_text_block(arabics, placed_rectangle(40, 600, 520, 200), context, {}),
    };
    // The check here is that each block produced lines at all; an empty layout would leave a hole
    // in the page and nothing else to notice.
    for (const TextLayout& layout : layouts) {
        EXPECT_FALSE(layout.lines.empty());
        draw(cr, layout);
    }
    // The context goes first, which ends drawing; the surface keeps its own reference and is still
    // there for writing the PNG.
    cairo_destroy(cr);
    EXPECT_EQ(cairo_surface_write_to_png(surface, (folder / "lumora.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    // options is pasted into the command without quoting, so that "--rtl --justify" arrives as two
    // arguments. The other texts are quoted.
    struct Pango {
        std::string name, text, font, options;
        int width;
    };
    // The body is set at one column's width: 520 less the gap of 24, halved, is 248. Pango draws
    // it as one column without the circle, so its line breaks match at most where the circle does
    // not reach.
    for (const Pango& p : {Pango{"opening", opening, "DejaVu Serif 16px", "--justify", 520},
                           Pango{"body", body, "Liberation Serif 14px", "--justify", 248},
                           Pango{"contents", contents, "DejaVu Sans 14px", "", 520},
                           Pango{"arabic", arabic, "DejaVu Sans 16px", "--rtl --justify", 520}}) {
        // At 72 dpi a point is a pixel, which puts pango-view's widths in the same units as the
        // page above.
        test::output_of("pango-view -q --dpi=72 --margin=4 --width=" + std::to_string(p.width) +
                        " --font=" + test::shell_quote(p.font) + " " + p.options +
                        " --text=" + test::shell_quote(p.text) + " --output=" +
                        test::shell_quote((folder / ("pango-" + p.name + ".png")).string()));
    }
}

}  // namespace
}  // namespace text
