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
