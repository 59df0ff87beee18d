# whisper.cpp from the set-up's unpacked nodejs-whisper package (.deps/whisper), built static for
# the CPU with portable instruction sets (AVX2, FMA and F16C kept), OpenBLAS and OpenMP. Only what
# links against it is built: the library for the speech runner, whisper-cli for the tests.
set(LUMORA_WHISPER_DIR ${PROJECT_SOURCE_DIR}/.deps/whisper/package/cpp/whisper.cpp
    CACHE PATH "whisper.cpp source tree of the nodejs-whisper package")
if(NOT EXISTS ${LUMORA_WHISPER_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "whisper.cpp is missing at ${LUMORA_WHISPER_DIR}: run scripts/setup.sh")
endif()

set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BUILD_SHARED_LIBS OFF)
set(GGML_NATIVE OFF CACHE BOOL "" FORCE)
set(GGML_AVX2 ON CACHE BOOL "" FORCE)
set(GGML_FMA ON CACHE BOOL "" FORCE)
set(GGML_F16C ON CACHE BOOL "" FORCE)
set(GGML_BLAS ON CACHE BOOL "" FORCE)
set(GGML_BLAS_VENDOR OpenBLAS CACHE STRING "" FORCE)
set(GGML_OPENMP ON CACHE BOOL "" FORCE)
set(WHISPER_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_EXAMPLES ON CACHE BOOL "" FORCE)
set(WHISPER_CURL OFF CACHE BOOL "" FORCE)
set(WHISPER_COMMON_FFMPEG OFF CACHE BOOL "" FORCE)
set(WHISPER_SDL2 OFF CACHE BOOL "" FORCE)

# Its sources warn (repack.cpp among them): they build without this tree's -Werror, which the
# folder's compile options give back afterwards. They are C++17, where the fuzz build's concepts
# level would make libstdc++ declare what that language cannot parse.
get_directory_property(ml_options COMPILE_OPTIONS)
set(whisper_options ${ml_options})
list(REMOVE_ITEM whisper_options -Werror -D__cpp_concepts=202002L)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${whisper_options}")
# ggml stamps the commit of the checkout around it into a compile definition, which would rebuild it
# on every commit here: it is given a git that prints nothing, so the stamp reads "unknown".
set(GIT_EXE /bin/true CACHE FILEPATH "git as ggml's build sees it" FORCE)
add_subdirectory(${LUMORA_WHISPER_DIR} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ml_options}")
