#pragma once
// The text of a hyphenation dictionary made ready for libhyphen. libhyphen walks its patterns
// as a state machine that applies, at each state, only the pattern of that state, so every
// prefix of a pattern must carry the values of all the patterns that end it. Dictionaries made
// for libhyphen hold those prefixes; plain TeX patterns (Debian ships Czech, Slovak and
// Italian so) lose points without them.

#include <string>
#include <string_view>

namespace text {

// The dictionary with each level's patterns closed: every prefix of a pattern that some other
// pattern ends becomes a pattern with the largest values of all patterns ending it. The first
// line (the character set), comments, keywords and non-standard patterns ("ssz/sz=sz,1,3")
// stay as they are; the latter take part only as patterns already present.
std::string close_hyphenation_patterns(std::string_view dictionary);

}  // namespace text
