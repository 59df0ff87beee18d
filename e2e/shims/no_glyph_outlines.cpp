// Preloaded into the program of a session whose deliberate fault is text that is never drawn:
// HarfBuzz's glyph outline entry gives every glyph an empty outline, so titles and captions are
// laid out and placed but draw nothing. The interface's own text is drawn by Qt, which does
// not ask HarfBuzz for outlines, and stays as it is.
#include <hb.h>

extern "C" void hb_font_get_glyph_shape(hb_font_t*, hb_codepoint_t, hb_draw_funcs_t*, void*) {}
