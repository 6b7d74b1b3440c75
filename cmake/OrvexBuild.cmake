# Build conventions shared by every module: warnings, sanitizers, ccache and the
# one-test-executable-per-module rule.

# A benchmark build (scripts/bench) measures what a user runs: optimised and
# without assertions, in a folder of its own, whatever the test build does.
option(ORVEX_BENCH_BUILD "Configure for benchmarks: Release, no assertions, no tests" OFF)
if(ORVEX_BENCH_BUILD)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
  set(ORVEX_BUILD_TESTS OFF CACHE BOOL "Build the unit tests" FORCE)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# assert() guards internal rules everywhere, so it stays on in optimised builds
# too; only the benchmark build leaves it out.
if(NOT ORVEX_BENCH_BUILD)
  foreach(_flags CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_C_FLAGS_RELWITHDEBINFO
                 CMAKE_CXX_FLAGS_RELEASE CMAKE_C_FLAGS_RELEASE)
    string(REPLACE "-DNDEBUG" "" ${_flags} "${${_flags}}")
  endforeach()
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)

if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVEX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# orvex_add_module_tests(<module> SOURCES ... LIBRARIES ...)
# One test executable per module, named <module>_tests, discovered into CTest.
# Each case gets a registry folder of its own inside the build tree (the test
# main makes it below the program's folder), so no test ever touches the
# user's real settings or another case's.
function(orvex_add_module_tests module)
  if(NOT ORVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT TARGET orvex_test_main)
    add_library(orvex_test_main STATIC ${PROJECT_SOURCE_DIR}/platform/win32/testing/OrvexTestMain.cpp)
    target_link_libraries(orvex_test_main PUBLIC GTest::gtest)
  endif()
  set(target ${module}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest orvex_test_main)
  # The test code itself is built without optimisation: the assertion macros
  # cost the optimiser twice the compile time, and the code under test keeps
  # its own flags (the libraries the tests link).
  target_compile_options(${target} PRIVATE -O0)
  set(sanitizer_environment "")
  if(ORVEX_SANITIZE)
    # The suppressed leaks are not listed either: programs that the tests run
    # (orvex) are checked for an empty standard error.
    # The leak checker does not follow the thread-local blocks of loaded
    # libraries by watching __tls_get_addr: gcc 12's runtime guesses a block's
    # bounds from a header that this C library no longer writes, and a guess
    # that lands near address 0 crashes the check at exit. The C library
    # allocates those blocks with malloc and points at them from the thread's
    # own data, so the checker still finds them (and what they point at).
    set(sanitizer_environment ENVIRONMENT_MODIFICATION
        "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.txt:print_suppressions=0:intercept_tls_get_addr=0")
  endif()
  # CTest names are the test programs' own names: a parameterised case is named
  # by its suite's name generator, and the printed parameter stays in the
  # program's listing, out of every line of the CTest log.
  # Listing the cases starts the program, its libraries and (in a sanitizer
  # build) the sanitizers' runtime: on a busy machine that takes longer than
  # CTest's default of five seconds.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "ORVEX_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry/${target}"
               ${sanitizer_environment})
endfunction()

# A libFuzzer target over one library. Built with clang only (elsewhere a
# warning says so); CI does not run it. In a build configured with
# ORVEX_BUILD_FUZZERS=ON the library itself is instrumented too, so that its
# coverage guides the fuzzer; an ordinary clang build keeps the library as it is.
function(orvex_add_fuzzer target source library)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "${target} needs clang; it is not built with ${CMAKE_CXX_COMPILER_ID}.")
    return()
  endif()
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${library})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  if(ORVEX_BUILD_FUZZERS)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
