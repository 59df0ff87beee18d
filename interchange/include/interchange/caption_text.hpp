#pragma once
// The markup of caption text lines: what the readers remove and the WebVTT writer escapes.

#include <string>
#include <string_view>

namespace interchange {

// The line without tags ("<" to the next ">") and overrides ("{\" to the next "}"), either
// running to the end of the line when it is not closed, then with "&lt;", "&gt;", "&nbsp;"
// (as U+00A0) and "&amp;" decoded, in that order; other entities stay. "<i>Hello</i> {\an8}there
// &amp;lt;" becomes "Hello there &lt;".
std::string clean_caption_text(std::string_view line);

// "&", "<" and ">" as "&amp;", "&lt;" and "&gt;".
std::string escape_caption_text(std::string_view text);

// The four entities of clean_caption_text decoded, and nothing else.
std::string decode_caption_entities(std::string_view text);

}  // namespace interchange
