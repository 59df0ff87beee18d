/*
 * Finds a character's script through ICU and packs its four-letter short name into a tag; failures
 * and names of another length give unknown_script.
 */
#include "text/unicode_script.hpp"

#include <unicode/uscript.h>

#include <cstring>

namespace text {

std::uint32_t script_of(char32_t c) {
    if (c > 0x10FFFF) return unknown_script;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    const char* name = U_SUCCESS(status) ? uscript_getShortName(script) : nullptr;
    if (!name || std::strlen(name) != 4) return unknown_script;
    return make_tag(name[0], name[1], name[2], name[3]);
}

}  // namespace text
