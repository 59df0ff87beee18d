# lumora_embed_files(<target> FUNCTION <qualified name> FILES <paths...>)
#
# Puts the bytes of each file into <target>'s constant data through the assembler's .incbin, so
# that megabytes cost no compile time: generates, at build time, a source that defines
#     std::span<const std::span<const std::uint8_t>> <qualified name>()
# listing the files' bytes in the order given. The caller's header declares the function. The
# source names each file's SHA-256, so a compiler cache never hands back stale bytes.
set(LUMORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)

function(lumora_embed_files target)
    cmake_parse_arguments(E "" "FUNCTION" "FILES" ${ARGN})
    string(MAKE_C_IDENTIFIER ${E_FUNCTION} stem)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${stem}.cpp)
    string(REPLACE ";" "|" files_arg "${E_FILES}")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DFILES=${files_arg}"
                -DFUNCTION=${E_FUNCTION} -P ${LUMORA_EMBED_SCRIPT}
        DEPENDS ${E_FILES} ${LUMORA_EMBED_SCRIPT}
        COMMENT "Embedding ${target}'s files"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
