# Project helpers.

# rv_add_tests(<target> LABEL <module> SOURCES <files...> LIBS <libs...>)
# One test executable per module; every GoogleTest case becomes a CTest test with the module's label.
function(rv_add_tests target)
    if(NOT REVIKON_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${T_LABEL}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
