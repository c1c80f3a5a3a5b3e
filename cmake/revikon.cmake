# Project helpers.

# One test executable per module; every GoogleTest case becomes a CTest test with the module's label.
# The tests' main: a settings folder of its own per test process (cmake/test_main).
if(REVIKON_TESTS AND NOT TARGET rv_test_main)
    find_package(GTest REQUIRED)
    add_library(rv_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main/test_main.cpp)
    target_include_directories(rv_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(rv_test_main PUBLIC GTest::gtest)
endif()

# rv_add_tests(<target> LABEL <module> SOURCES <files...> LIBS <libs...> [ENVIRONMENT <VAR=value...>]
#              [DEFINITIONS <NAME=value...>] [POSTGRES])
# POSTGRES: the whole program once more as one CTest test "<target>.postgres" (labels <module> and
# postgres) on a throwaway PostgreSQL server of its own (cmake/test_main).
function(rv_add_tests target)
    if(NOT REVIKON_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "POSTGRES" "LABEL" "SOURCES;LIBS;ENVIRONMENT;DEFINITIONS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} rv_test_main GTest::gtest GTest::gmock)
    if(T_DEFINITIONS)
        target_compile_definitions(${target} PRIVATE ${T_DEFINITIONS})
    endif()
    set(properties LABELS ${T_LABEL})
    if(T_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ${properties}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(T_POSTGRES)
        add_test(NAME ${target}.postgres COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${target}.postgres PROPERTIES LABELS "${T_LABEL};postgres"
            ENVIRONMENT "${T_ENVIRONMENT};REVIKON_TEST_ENGINE=postgres" TIMEOUT 900)
    endif()
endfunction()
