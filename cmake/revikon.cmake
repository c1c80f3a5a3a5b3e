# Project helpers.

option(REVIKON_UNITY_TESTS "Compile each test program's files in batches (unity build)" ON)

# One test executable per module; every GoogleTest case becomes a CTest test with the module's label.
# The tests' main: a settings folder of its own per test process (cmake/test_main).
if(REVIKON_TESTS AND NOT TARGET rv_test_main)
    find_package(GTest REQUIRED)
    add_library(rv_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main/test_main.cpp)
    target_include_directories(rv_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(rv_test_main PUBLIC GTest::gtest)
    # The throwaway PostgreSQL server the tests on the server share: a CTest fixture starts it
    # before the first of them and stops it after the last.
    set(RV_PG_SERVER_FILE ${CMAKE_BINARY_DIR}/pg-test-server CACHE INTERNAL "")
    add_executable(rv_test_pg_server ${CMAKE_CURRENT_LIST_DIR}/test_main/shared_server.cpp)
    target_include_directories(rv_test_pg_server PRIVATE ${CMAKE_SOURCE_DIR})
    add_test(NAME postgres.server.start COMMAND rv_test_pg_server start ${RV_PG_SERVER_FILE})
    add_test(NAME postgres.server.stop COMMAND rv_test_pg_server stop ${RV_PG_SERVER_FILE})
    set_tests_properties(postgres.server.start PROPERTIES FIXTURES_SETUP rv_pg_server LABELS postgres)
    set_tests_properties(postgres.server.stop PROPERTIES FIXTURES_CLEANUP rv_pg_server LABELS postgres)
endif()

# rv_add_tests(<target> LABEL <module> SOURCES <files...> LIBS <libs...> [ENVIRONMENT <VAR=value...>]
#              [DEFINITIONS <NAME=value...>] [SQLITE_ONLY])
# Every test runs twice: on SQLite files, and as "<test>.pg" (labels <module> and postgres) on the
# throwaway PostgreSQL server the run shares, each test's data folders schemas of their own on it.
# SQLITE_ONLY: a program whose tests are of SQLite files alone (no second run).
function(rv_add_tests target)
    if(NOT REVIKON_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "SQLITE_ONLY" "LABEL" "SOURCES;LIBS;ENVIRONMENT;DEFINITIONS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} rv_test_main GTest::gtest GTest::gmock)
    # The test files of a program compile together, a batch of them as one source (unity build):
    # what every test file compiles alike (the precompiled headers' use, GoogleTest's and the
    # dictionary's code, the templates they share) is compiled once per batch. A file's own helpers
    # in its unnamed namespace are named so that they do not meet another file's in the batch.
    # GCC takes a test file so included for a header and warns of a test class whose fixture is in
    # the file's unnamed namespace (-Wsubobject-linkage): the file is still compiled once.
    if(REVIKON_UNITY_TESTS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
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
    if(NOT T_SQLITE_ONLY)
        # The properties of several values (two labels, the environment) are set by a script of our
        # own that CTest reads after the discovered list: discovery passes no list through whole.
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            TEST_SUFFIX .pg
            TEST_LIST ${target}_PG_TESTS
            PROPERTIES FIXTURES_REQUIRED rv_pg_server
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set(environment ${T_ENVIRONMENT} REVIKON_TEST_ENGINE=postgres REVIKON_PG_SERVER_FILE=${RV_PG_SERVER_FILE})
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_pg_properties.cmake)
        file(WRITE ${script}
            "if(${target}_PG_TESTS)\n"
            "  set_tests_properties(\${${target}_PG_TESTS} PROPERTIES LABELS \"${T_LABEL};postgres\" ENVIRONMENT \"${environment}\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endif()
endfunction()

# Precompiled headers. Every target is compiled with one of a few sets: the standard library; with
# the data dictionary's generated headers (rvdb/*.h) for the targets above RVDB; and GoogleTest for
# the tests. A set is compiled once per combination of flags that it must match (the tests' defines
# of GoogleTest, the position-independent code that Qt asks of its users: -fPIC), in a target rv_pch_<set>
# of its own, and every other target of that combination reuses it (REUSE_FROM). rv_precompile_all
# runs once every target is known. Test programs get line tables only (-g1) in debug builds: what
# the debugger needs of them is where a test stopped; the libraries and programs keep full -g.
set(RV_PCH_STD <algorithm> <array> <atomic> <cctype> <cerrno> <chrono> <cstdint> <cstdio> <cstdlib>
    <cstring> <filesystem> <fstream> <functional> <initializer_list> <map> <memory> <mutex> <optional>
    <set> <sstream> <string> <string_view> <thread> <tuple> <utility> <vector>)
set(RV_PCH_DICTIONARY [["rvdb/dictionary.h"]] [["rvdb/globals.h"]])
set(RV_PCH_TESTS <gtest/gtest.h>)
option(REVIKON_PCH "Precompiled headers" ON)

# The targets <target> takes compile requirements from (its links and their public links).
function(_rv_compile_links target out)
    set(seen)
    set(todo)
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
        list(APPEND todo ${direct})
    endif()
    while(todo)
        list(POP_FRONT todo item)
        if(item MATCHES "^\\$<LINK_ONLY:")
            continue()
        endif()
        if(NOT TARGET ${item})
            list(APPEND seen ${item})  # a library by name, or an imported target of another folder (Qt6::)
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
        if(more)
            list(APPEND todo ${more})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_rv_all_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _rv_all_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(rv_precompile_all)
    _rv_all_targets(${CMAKE_SOURCE_DIR} targets)
    file(WRITE ${CMAKE_BINARY_DIR}/rv_pch/empty.cpp "// The source of the precompiled headers' own targets.\n")
    # Below RVDB (and RVDB itself, whose generated source defines the dictionary) the standard set only.
    _rv_compile_links(RVDB below)
    list(APPEND below RVDB)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^rv_pch_")
            continue()
        endif()
        # A target compiled with flags of its own (optimised in a debug build) cannot reuse a set.
        get_target_property(own_flags ${target} DISABLE_PRECOMPILE_HEADERS)
        if(own_flags)
            continue()
        endif()
        _rv_compile_links(${target} links)
        set(set std)
        set(headers ${RV_PCH_STD})
        set(donor_links)
        if("RVDB" IN_LIST links AND NOT target IN_LIST below)
            set(set dictionary)
            list(APPEND headers ${RV_PCH_DICTIONARY})
            list(APPEND donor_links RVDB)
        endif()
        if("GTest::gtest" IN_LIST links)
            string(APPEND set _tests)
            list(APPEND headers ${RV_PCH_TESTS})
            list(APPEND donor_links GTest::gtest)
            target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-g1>)
        endif()
        if(links MATCHES "Qt6::")
            string(APPEND set _pic)
        endif()
        if(NOT REVIKON_PCH)
            continue()
        endif()
        set(donor rv_pch_${set})
        if(NOT TARGET ${donor})
            add_library(${donor} STATIC EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/rv_pch/empty.cpp)
            target_link_libraries(${donor} PRIVATE ${donor_links})
            target_precompile_headers(${donor} PRIVATE ${headers})
            if(set MATCHES "_tests")
                target_compile_options(${donor} PRIVATE $<$<CONFIG:Debug>:-g1>)
            endif()
            if(set MATCHES "_pic")
                set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE ON)
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endforeach()
endfunction()
