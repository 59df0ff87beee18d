# Run by lumora_embed_icons: writes OUTPUT, a C++ source that holds the SVG texts of NAMES
# (comma-separated) from DIR and defines FUNCTION, which lists them.
string(REPLACE "," ";" names "${NAMES}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(namespace ${CMAKE_MATCH_1})
set(function ${CMAKE_MATCH_2})

set(body "")
foreach(name IN LISTS names)
    file(READ ${DIR}/${name}.svg svg)
    string(APPEND body "        {\"icons/${name}.svg\", R\"lucide(${svg})lucide\"},\n")
endforeach()

file(WRITE ${OUTPUT}.tmp
"// Generated from the lucide-static icons; do not edit.
#include <span>
#include <string_view>
#include <utility>

namespace ${namespace} {

std::span<const std::pair<std::string_view, std::string_view>> ${function}() {
    static constexpr std::pair<std::string_view, std::string_view> files[] = {
${body}    };
    return files;
}

}  // namespace ${namespace}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
