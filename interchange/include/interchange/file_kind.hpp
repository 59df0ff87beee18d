#pragma once
// The extension by which a file's kind is told.

#include <filesystem>
#include <string>

namespace interchange {

// The text after the last "." of the path's last component, lower-cased, or "" when there is
// none: the last component is taken as same_path reads components (so "a.vtt/" and "a.vtt/."
// end in "a.vtt"), and ".", "..", a name without a "." and one whose only "." is its first
// character have no extension. Ill-formed UTF-8 becomes U+FFFD.
//
// Lower-casing folds ASCII only. Full Unicode lower-casing gives the same answer for every
// extension compared here ("vtt", "fcpxml", "fcpxmld", "xml", "edl", "otio"): the one character
// outside ASCII that lower-cases into ASCII is U+212A KELVIN SIGN, which becomes "k".
std::string file_extension(const std::filesystem::path& path);

}  // namespace interchange
