#pragma once
// Texts of the project made fit for one line of a timeline file.

#include <filesystem>
#include <string>
#include <string_view>

namespace interchange {

// The text, ill-formed UTF-8 as U+FFFD, without its control characters (U+0000 to U+001F and
// U+007F to U+009F).
std::string without_control_chars(std::string_view text);

// The text, ill-formed UTF-8 as U+FFFD, with every control character and the line and
// paragraph separators (U+2028, U+2029) replaced by a space.
std::string one_line_text(std::string_view text);

// The path's last component when it is a name (not a root, "." or ".."), without its last
// extension unless that extension's dot is the name's first character ("take.2.mov" gives
// "take.2", ".clip" stays); ill-formed UTF-8 as U+FFFD; "" when the path ends in no name.
std::string file_stem_text(const std::filesystem::path& path);

}  // namespace interchange
