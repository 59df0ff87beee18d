# lumora_gpu_shaders(<target> MODULE <name> SOURCE <file.glsl> [INCLUDES <dir> ...]
#                    ENTRIES <stage>:<entry> ...)
#
# Compiles one GLSL source once per entry point with glslc (stage vert, frag or comp; the entry
# is selected by -DLUMORA_ENTRY_<entry>; #include finds files beside the source and in the
# INCLUDES folders), checks each result with spirv-val and embeds the SPIR-V in <target>. The target can then
# include "shaders/<name>.hpp", which declares platform::gpu::EmbeddedModule shader_<name>().
find_program(GLSLC glslc REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)

function(lumora_gpu_shaders target)
    cmake_parse_arguments(S "" "MODULE;SOURCE" "ENTRIES;INCLUDES" ${ARGN})
    set(embed_script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedSpirv.cmake)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/shaders)
    file(MAKE_DIRECTORY ${out_dir})
    get_filename_component(source ${S_SOURCE} ABSOLUTE)
    set(include_flags "")
    foreach(dir ${S_INCLUDES})
        get_filename_component(dir ${dir} ABSOLUTE)
        list(APPEND include_flags -I${dir})
    endforeach()
    set(spirv_files "")
    foreach(item ${S_ENTRIES})
        string(REPLACE ":" ";" parts ${item})
        list(GET parts 0 stage)
        list(GET parts 1 entry)
        string(TOUPPER ${stage} stage_upper)
        set(spv ${out_dir}/${S_MODULE}.${entry}.spv)
        add_custom_command(
            OUTPUT ${spv}
            COMMAND ${GLSLC} -fshader-stage=${stage} --target-env=vulkan1.3 -O -Werror
                    -DLUMORA_STAGE_${stage_upper}=1 -DLUMORA_ENTRY_${entry}=1
                    ${include_flags} -MD -MF ${spv}.d -o ${spv} ${source}
            COMMAND ${SPIRV_VAL} --target-env vulkan1.3 ${spv}
            DEPENDS ${source}
            DEPFILE ${spv}.d
            COMMENT "glslc ${S_MODULE}:${entry}"
            VERBATIM)
        list(APPEND spirv_files ${spv})
    endforeach()
    set(cpp ${out_dir}/${S_MODULE}.cpp)
    set(hpp ${out_dir}/${S_MODULE}.hpp)
    add_custom_command(
        OUTPUT ${cpp} ${hpp}
        COMMAND ${CMAKE_COMMAND} -DMODULE=${S_MODULE} -DOUT_DIR=${out_dir}
                "-DENTRIES=${S_ENTRIES}" -P ${embed_script}
        DEPENDS ${spirv_files} ${embed_script}
        COMMENT "embedding shader module ${S_MODULE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${cpp} ${hpp})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
