# LUMORA_TEST_FILTER, a ctest -R expression over "Suite.Name": when set, a test binary is built
# from the files that define a case it matches and the files that define none (fixtures and
# helpers), so that a sanitizer build compiles only the suites it runs.
set(LUMORA_TEST_FILTER "" CACHE STRING "Build only the test files whose cases match this expression")

function(lumora_filter_test_sources sources_var)
    if(LUMORA_TEST_FILTER STREQUAL "")
        return()
    endif()
    set(space "[ \t\r\n]*")
    set(kept "")
    foreach(source ${${sources_var}})
        file(READ ${source} text)
        string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(${space}[A-Za-z0-9_]+${space},${space}[A-Za-z0-9_]+"
               cases "${text}")
        set(keep TRUE)
        if(cases)
            set(keep FALSE)
            foreach(case ${cases})
                string(REGEX REPLACE "^[A-Z_]+\\(${space}([A-Za-z0-9_]+)${space},${space}([A-Za-z0-9_]+)$" "\\1.\\2"
                       name "${case}")
                if(name MATCHES "${LUMORA_TEST_FILTER}")
                    set(keep TRUE)
                    break()
                endif()
            endforeach()
        endif()
        if(keep)
            list(APPEND kept ${source})
        endif()
    endforeach()
    if(NOT kept)
        # A binary none of whose cases is asked for still builds, with no case to run.
        set(empty ${CMAKE_BINARY_DIR}/no_selected_tests.cpp)
        file(CONFIGURE OUTPUT ${empty} CONTENT "// No case of this test binary matches LUMORA_TEST_FILTER.\n")
        set(kept ${empty})
    endif()
    set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# lumora_module(<target> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# Declares the library of the folder that calls it: sources under src/, public headers under
# include/<folder>/, and, when tests/ exists, one GoogleTest binary <target>_tests whose cases
# are registered with ctest and labelled by the folder.
function(lumora_module target)
    cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})

    if(BUILD_TESTING AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
        lumora_filter_test_sources(test_sources)
        add_executable(${target}_tests ${test_sources})
        target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                           ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        target_link_libraries(${target}_tests PRIVATE ${target} ${M_TEST_DEPS}
                                                      GTest::gtest GTest::gmock GTest::gtest_main)
        target_compile_definitions(${target}_tests PRIVATE
            LUMORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
            LUMORA_PYTHON="${LUMORA_PYTHON}")
        file(RELATIVE_PATH label ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        gtest_discover_tests(${target}_tests
            DISCOVERY_MODE PRE_TEST
            PROPERTIES LABELS ${label})
    endif()
endfunction()
