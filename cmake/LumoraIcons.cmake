# lumora_embed_icons(<target> FUNCTION <qualified name> NAMES <icon names...>)
#
# Embeds Lucide icons from the set-up's lucide-static package into <target>: generates, at build
# time, a source that defines
#     std::span<const std::pair<std::string_view, std::string_view>> <qualified name>()
# listing ("icons/<name>.svg", SVG text) for each name, in the order given. The caller's header
# declares the function. LUMORA_LUCIDE_DIR names the package's icon folder.
set(LUMORA_LUCIDE_DIR ${PROJECT_SOURCE_DIR}/.deps/lucide/node_modules/lucide-static/icons
    CACHE PATH "Icon folder of the lucide-static package")
set(LUMORA_ICON_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_icons.cmake)

function(lumora_embed_icons target)
    cmake_parse_arguments(E "" "FUNCTION" "NAMES" ${ARGN})
    if(NOT EXISTS ${LUMORA_LUCIDE_DIR})
        message(FATAL_ERROR "Lucide icons not found in ${LUMORA_LUCIDE_DIR}: run scripts/setup.sh")
    endif()
    set(files)
    foreach(name IN LISTS E_NAMES)
        if(NOT EXISTS ${LUMORA_LUCIDE_DIR}/${name}.svg)
            message(FATAL_ERROR "lucide-static has no icon named \"${name}\"")
        endif()
        list(APPEND files ${LUMORA_LUCIDE_DIR}/${name}.svg)
    endforeach()
    string(MAKE_C_IDENTIFIER ${E_FUNCTION} stem)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${stem}.cpp)
    string(REPLACE ";" "," names_arg "${E_NAMES}")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DDIR=${LUMORA_LUCIDE_DIR}
                "-DNAMES=${names_arg}" -DFUNCTION=${E_FUNCTION} -P ${LUMORA_ICON_SCRIPT}
        DEPENDS ${files} ${LUMORA_ICON_SCRIPT}
        COMMENT "Embedding ${target}'s icons"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
