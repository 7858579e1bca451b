# Build helpers shared by every folder.
#
# qv_library(<name> [WHOLE_ARCHIVE] [SOURCES <files>...] [ALONE <files>...] [DEPS <targets>...]
#            [PUBLIC_DEPS <targets>...])
#   One static library per folder layer, named qv_<name> (alias qv::<name>), made of the files listed after
#   SOURCES, relative to the folder. A library without sources yet becomes an interface library so dependents link
#   already. The test build.EverySourceIsBuilt fails on a source file of the tree that no target lists.
#   The sources are compiled in batches (QV_UNITY_LIBRARIES); ALONE names those whose file-local names clash with
#   another source of the library: they stay in SOURCES and are compiled on their own.
#   WHOLE_ARCHIVE: the folder has objects that register themselves from static initialisers; everything that
#   links qv::<folder> gets the whole archive, so no registration is dropped by the linker.
#
# qv_test(<name> FOLDER <folder> SOURCES ... [ALONE ...] [DEPS ...] [LABELS ...] [TIMEOUT s] [SEPARATE])
#   A GoogleTest executable whose tests are discovered as "<folder>.<Suite>.<Test>" (in the sanitizer builds
#   "<folder>.<Suite>", one process per suite; SEPARATE keeps one per case there too, for programs whose cases need
#   a process of their own, such as a shutdown that is final).
#   Labels: "tsan" also runs in the ThreadSanitizer pass; "nosan" is skipped by both sanitizer passes;
#   "display" needs an X server (the test script provides Xvfb).
#
# qv_tool(<name> SOURCES ... [DEPS ...] [NOSAN])
#   A program in build/bin. NOSAN: no test that the sanitizer passes run starts it (only "nosan" tests do, or
#   none), so the sanitizer builds leave it out of their default build.
# qv_bench(<name> SOURCES ... [DEPS ...])  a Google Benchmark program in build/bin, never run by the tests.

set(QV_ROOT ${CMAKE_SOURCE_DIR})
# A test command that writes files runs through this, with the folder it writes to first: each run then writes to
# a folder of its own (two runs of one build side by side never meet), and the last good run's files stay there.
set(QV_IN_RUN_DIR /bin/bash ${QV_ROOT}/tests/support/in_run_dir.sh)
set(QV_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation flag of the test programs' and fuzz targets' own code (empty: -O0 under the sanitizers, else -O1)")
option(QV_UNITY_TESTS "Compile each test program's sources in batches" ON)
# Most of a library source's compile time is the headers it includes, so batches of a library's sources take
# about half the time of the same files one by one. A batch also orders its sources' static initialisers among
# the other libraries' differently: a source whose initialisers must keep their own object is listed after ALONE.
option(QV_UNITY_LIBRARIES "Compile each library's sources in batches" ON)
# Sixteen sources a batch: a test program's two batches of eight took 14.2 CPU s, the same sixteen in one 10.2.
set(QV_UNITY_BATCH 16 CACHE STRING "How many sources a batch of a library or a test program compiles")
# A test program's process start costs the sanitizer builds a fifth to half a second (the instrumented runtime's
# set-up, and under AddressSanitizer the leak check at exit), more than most tests take, so there each suite of a
# program is one test, run in one process (SEPARATE keeps one process per case for a program that needs it); the
# plain build keeps one test per case, for the narrowest report and selection.
if(QV_SANITIZE STREQUAL "")
  set(qv_by_suite OFF)
else()
  set(qv_by_suite ON)
endif()
option(QV_TESTS_BY_SUITE "Register each test program's suites as the tests, not each case" ${qv_by_suite})
add_custom_target(tsan_tests)

function(qv_library folder)
  cmake_parse_arguments(ARG "WHOLE_ARCHIVE" "" "SOURCES;ALONE;DEPS;PUBLIC_DEPS;EXCLUDE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR DEFINED ARG_EXCLUDE OR "EXCLUDE" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    # The library's sources are listed, never found: a source left out of the list is a build error here, not a
    # silently different library.
    message(FATAL_ERROR "qv_library(${folder}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}${ARG_EXCLUDE} (EXCLUDE "
                        "and globbing are gone: list the library's files after SOURCES)")
  endif()
  set(srcs ${ARG_SOURCES})
  set(name qv_${folder})
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QV_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
  elseif(ARG_WHOLE_ARCHIVE)
    add_library(${name}_archive STATIC ${srcs})
    set_target_properties(${name}_archive PROPERTIES UNITY_BUILD ${QV_UNITY_LIBRARIES} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    target_include_directories(${name}_archive PUBLIC ${QV_ROOT})
    target_link_libraries(${name}_archive PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
  else()
    add_library(${name} STATIC ${srcs})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${QV_UNITY_LIBRARIES} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    target_include_directories(${name} PUBLIC ${QV_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  endif()
  if(srcs)
    if(ARG_WHOLE_ARCHIVE)
      qv_code_pch(${name}_archive library)
    else()
      qv_code_pch(${name} library)
    endif()
  endif()
  if(srcs AND QV_UNITY_LIBRARIES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes the sources, so gcc takes their anonymous-namespace types for a header's.
    if(ARG_WHOLE_ARCHIVE)
      target_compile_options(${name}_archive PRIVATE -Wno-subobject-linkage)
    else()
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  add_library(qv::${folder} ALIAS ${name})
endfunction()

# The compile options of every test program's own sources (and of the precompiled header they share, which is
# only used with the options it was made with).
function(qv_test_compile_options target)
  target_include_directories(${target} PRIVATE ${QV_ROOT})
  # Under the sanitizers the test programs' own code is compiled without optimisation: it is most of those builds'
  # compile time (test macros expand to a great deal of code), while the code under test keeps its libraries'
  # flags. The normal build optimises them lightly: some tests drive models of a million operations, which -O1
  # runs about as fast as -O2, for three quarters of the compile time.
  # QV_TEST_OPTIMIZATION overrides the choice (CI's plain build takes -O0: it only runs the tests once).
  if(NOT QV_TEST_OPTIMIZATION STREQUAL "")
    target_compile_options(${target} PRIVATE ${QV_TEST_OPTIMIZATION})
  elseif(NOT QV_SANITIZE STREQUAL "")
    target_compile_options(${target} PRIVATE -O0)
  elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  # Under AddressSanitizer the test programs' own code leaves out UndefinedBehaviorSanitizer's checks: at -O0 they
  # are a third of a test batch's compile time and mostly check the tests themselves. The libraries keep them; a
  # header's inline code that a test's own source instantiates may run without them.
  if(QV_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  # Line tables are all a failing test's backtrace needs; full debug information for the test macros' expansions
  # is a large share of their compile time.
  target_compile_options(${target} PRIVATE -g1)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    # The job system's headers need the 16-byte compare-and-swap (qv::audio_jobs asks for it); every test program
    # has it, so that one precompiled header serves them all.
    target_compile_options(${target} PRIVATE -mcx16)
  endif()
  if(QV_FUZZ AND QV_FUZZ_COVERAGE)
    # The libraries carry the fuzz targets' coverage instrumentation; the test programs' own code needs none.
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(QV_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes the test sources, so gcc takes their anonymous-namespace fixtures for a header's.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Parsing the test framework's and the standard library's headers is a third of a test batch's compile time under
# clang, so there they are compiled once per build into a header that every test program reuses. gcc gains
# nothing from it (a batch took 15.3 CPU s with the header against 15.2 without: mapping its 114 MB header costs
# what the parse saves), so the plain build keeps its own parse; the ThreadSanitizer build has run green with it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR QV_SANITIZE STREQUAL "thread")
  set(qv_test_pch ON)
else()
  set(qv_test_pch OFF)
endif()
option(QV_TEST_PCH "Compile the test framework's and the standard library's headers once for all test programs"
       ${qv_test_pch})
function(qv_test_pch)
  if(TARGET qv_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/qv_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(qv_test_pch OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(qv_test_pch PRIVATE GTest::gtest)
  qv_test_compile_options(qv_test_pch)
  # A precompiled header is only taken by a compile of the same code model: the test programs are
  # position-independent executables.
  set_target_properties(qv_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qv_test_pch PRIVATE -fPIE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without the time stamp the header is the same file on every build, which the compiler cache needs.
    target_compile_options(qv_test_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_precompile_headers(qv_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <random> <set> <sstream> <string> <thread> <vector>)
endfunction()

# The standard library's headers are a fifth of a library batch's compile time under clang too (a heavy batch took
# 24 CPU s without a precompiled header and 20 with one under AddressSanitizer, 12 and 10 at -O2), so the clang
# builds compile them once into a header that every library shares, and once more for the programs, whose code
# model differs (position-independent executables). gcc keeps its own parse, as for the tests.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(qv_code_pch ON)
else()
  set(qv_code_pch OFF)
endif()
option(QV_CODE_PCH "Compile the standard library's headers once for all libraries and once for all programs"
       ${qv_code_pch})
# qv_code_pch(<target> library|program): the target's sources start from the shared header of its kind. The
# header's holder is made on the first call, in a folder that has the same compile options as every library's.
function(qv_code_pch target kind)
  if(NOT QV_CODE_PCH)
    return()
  endif()
  set(holder qv_${kind}_pch)
  if(NOT TARGET ${holder})
    set(source ${CMAKE_BINARY_DIR}/${holder}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "")
    endif()
    add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${source})
    if(kind STREQUAL "program")
      set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${holder} PRIVATE -fPIE)
    endif()
    # Without the time stamp the header is the same file on every build, which the compiler cache needs.
    target_compile_options(${holder} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    target_precompile_headers(${holder} PRIVATE
      <algorithm> <array> <atomic> <cerrno> <chrono> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
      <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <new> <set> <string>
      <string_view> <type_traits> <unordered_map> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

function(qv_test name)
  cmake_parse_arguments(ARG "GLOB;SEPARATE" "FOLDER;TIMEOUT" "SOURCES;DEPS;LABELS;ALONE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR ARG_GLOB)
    message(FATAL_ERROR "qv_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS} (GLOB is gone: list the "
                        "test files after SOURCES)")
  endif()
  # Every test program moves to a data folder of its own run (tests/support/RunDataDir.cpp).
  set(srcs ${ARG_SOURCES} ${QV_ROOT}/tests/support/RunDataDir.cpp)
  set_source_files_properties(${QV_ROOT}/tests/support/RunDataDir.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # Test programs compile their sources in batches (one translation unit per few files), which saves parsing the
  # test framework's headers again for every file; ALONE names sources whose file-local names clash with
  # another's: they stay in SOURCES and are compiled on their own.
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  # The sanitizer passes never run "nosan" programs, so there they are neither built by default nor registered.
  set(skipped FALSE)
  if(NOT QV_SANITIZE STREQUAL "" AND "nosan" IN_LIST ARG_LABELS)
    set(skipped TRUE)
  endif()
  if(skipped)
    add_executable(${name} EXCLUDE_FROM_ALL ${srcs})
  else()
    add_executable(${name} ${srcs})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  qv_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           UNITY_BUILD ${QV_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  if(QV_TEST_PCH)
    qv_test_pch()
    target_precompile_headers(${name} REUSE_FROM qv_test_pch)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(skipped)
    return()
  endif()
  set(labels ${ARG_FOLDER} ${ARG_LABELS})
  # The ThreadSanitizer pass builds only what it runs.
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
  # Each test has a data folder of its own under the build tree's (never the user's saves): tests that run side by
  # side writing the same preferences file took each other's half-written file away.
  set(environment "QV_SOURCE_DIR=${QV_ROOT};QV_BINARY_DIR=${CMAKE_BINARY_DIR}")
  # Made when ctest reads the tests, named after the test (letters, digits, dots, dashes and underscores).
  set(data_dir "QUORVANE_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/\${data}")
  set(make_data_dir "string(REGEX REPLACE \"[^A-Za-z0-9._-]\" \"_\" data \"\${test}\")
  file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/test-data/\${data}\")")
  if(QV_TESTS_BY_SUITE AND NOT ARG_SEPARATE)
    # One test per suite, found when ctest starts (the program's list of tests is kept until it is rebuilt).
    # A suite runs for at most three times a single test's time.
    math(EXPR suite_timeout "${ARG_TIMEOUT} * 3")
    set(program ${CMAKE_BINARY_DIR}/tests/${name})
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_list.txt)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake
"if(NOT EXISTS \"${program}\")
  add_test(\"${ARG_FOLDER}.${name}_NOT_BUILT\" \"${program}\")
  return()
endif()
if(NOT EXISTS \"${list_file}\" OR \"${program}\" IS_NEWER_THAN \"${list_file}\")
  execute_process(COMMAND \"${program}\" --gtest_list_tests OUTPUT_VARIABLE out RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    add_test(\"${ARG_FOLDER}.${name}_NOT_LISTED\" \"${program}\" --gtest_list_tests)
    return()
  endif()
  file(WRITE \"${list_file}\" \"\${out}\")
endif()
file(STRINGS \"${list_file}\" lines)
foreach(line IN LISTS lines)
  if(NOT line MATCHES \"^([^ #][^ ]*)[.]\")
    continue()
  endif()
  set(suite \"\${CMAKE_MATCH_1}\")
  if(NOT suite MATCHES \"(^|/)DISABLED_\")
    set(test \"${ARG_FOLDER}.\${suite}\")
    ${make_data_dir}
    add_test(\"\${test}\" \"${program}\" \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${environment};${data_dir}\"
                         TIMEOUT ${suite_timeout})
  endif()
endforeach()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    return()
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_FOLDER}."
    TEST_LIST ${name}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # gtest_discover_tests flattens list-valued properties, so labels and the environment are set by a script that
  # runs after discovery, on every test it found.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake
"foreach(test IN LISTS ${name}_TESTS)
  ${make_data_dir}
  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${environment};${data_dir}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
endfunction()

function(qv_tool name)
  cmake_parse_arguments(ARG "NOSAN" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_tool(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_NOSAN AND NOT QV_SANITIZE STREQUAL "")
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PRIVATE ${QV_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
  qv_code_pch(${name} program)
endfunction()

function(qv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    # Its sources still belong to the tree's source lists.
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/$]")
    set_property(GLOBAL APPEND PROPERTY QV_UNBUILT_SOURCES ${ARG_SOURCES})
    return()
  endif()
  # Benchmarks are not run by the tests: they stay out of the default build (each pass builds only what it runs)
  # and are built by the "benchmarks" target, which bench.sh builds.
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${QV_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(qv_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qv_fuzz(<name> FOLDER <folder> SOURCES ... [DEPS ...] [SECONDS n])
#   A fuzz target: a source that defines LLVMFuzzerTestOneInput(const uint8_t*, size_t).
#   In the fuzz build (clang, -DQV_FUZZ=ON, ./test.sh --fuzz) it is a libFuzzer program run for SECONDS as the
#   test "<folder>.fuzz.<name>", at most QV_FUZZ_MAX_SECONDS (0: no cap). In every other build it links a small driver that feeds it a fixed set of
#   seeded random inputs, so the target is compiled and exercised by the ordinary test pass too.
#   SEEDS <folder>: inputs to start from. libFuzzer reads the folder beside its own corpus (and never writes
#   there); the driver runs every file of it first and mutates them. A target may also make its seeds in code
#   (QvFuzzSeeds, tests/fuzz_seeds.h): the driver runs them too, and a libFuzzer run writes them into
#   build/fuzz-seeds/<name> first and reads them from there.
option(QV_FUZZ "Build the fuzz targets with libFuzzer (needs clang)" OFF)
# The libraries' coverage instrumentation guides libFuzzer's mutations; it is a fifth of a library's compile time
# under the sanitizers and slows every test. The AddressSanitizer pass, whose targets run for two seconds each
# beside the unit tests (replaying their seeds and mutating them), builds without it; ./test.sh --fuzz, whose
# targets run for minutes, builds with it in a folder of its own.
option(QV_FUZZ_COVERAGE "With QV_FUZZ: the libraries carry libFuzzer's coverage instrumentation" ON)
# The sanitizer pass runs some forty targets beside the unit tests, each a process at full speed for its whole
# time: a few seconds each take what the seeds and a first round of mutations reach, and keep the pass within CI's
# budget on two cores. ./test.sh --fuzz lifts the cap, so each target runs its own SECONDS.
set(QV_FUZZ_MAX_SECONDS 4 CACHE STRING "The longest a fuzz target runs in the test pass, in seconds (0: no cap)")
if(QV_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
# The seed writer and the driver are the same for every target: they are compiled once, as objects, so that every
# target gets them whole (the seed writer's initializer is only referenced weakly).
function(qv_fuzz_support)
  if(TARGET qv_fuzz_seeds)
    return()
  endif()
  add_library(qv_fuzz_seeds OBJECT ${QV_ROOT}/tests/fuzz_seeds.cpp)
  set(support qv_fuzz_seeds)
  if(NOT QV_FUZZ)
    add_library(qv_fuzz_driver OBJECT ${QV_ROOT}/tests/fuzz_driver.cpp)
    list(APPEND support qv_fuzz_driver)
  endif()
  foreach(target IN LISTS support)
    target_include_directories(${target} PRIVATE ${QV_ROOT})
    target_compile_options(${target} PRIVATE -g1)
    if(NOT QV_TEST_OPTIMIZATION STREQUAL "")
      target_compile_options(${target} PRIVATE ${QV_TEST_OPTIMIZATION})
    elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
      target_compile_options(${target} PRIVATE -O1)
    endif()
  endforeach()
endfunction()

function(qv_fuzz name)
  cmake_parse_arguments(ARG "" "FOLDER;SECONDS;SEEDS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  set(seed_files "")
  if(ARG_SEEDS)
    file(GLOB seed_files CONFIGURE_DEPENDS ${ARG_SEEDS}/*)
  endif()
  # Every run is capped, so that the sanitizer pass, where the targets run beside the unit tests, stays short.
  if(QV_FUZZ_MAX_SECONDS GREATER 0 AND ARG_SECONDS GREATER QV_FUZZ_MAX_SECONDS)
    set(ARG_SECONDS ${QV_FUZZ_MAX_SECONDS})
  endif()
  qv_fuzz_support()
  if(QV_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qv_fuzz_seeds)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT QV_FUZZ_COVERAGE)
      # Without the libraries' coverage (the AddressSanitizer pass) a target runs for two seconds beside the unit
      # tests: its own code, whose coverage still guides the mutations, is compiled unoptimised there, as the test
      # programs' is, for well under half the compile time; the libraries it drives keep their optimisation.
      target_compile_options(${name} PRIVATE -O0)
    endif()
    add_dependencies(fuzzers ${name})
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    set(written ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    file(MAKE_DIRECTORY ${corpus} ${written})
    add_test(NAME ${ARG_FOLDER}.fuzz.${name}
             COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -timeout=10 ${corpus} ${written}
                     ${ARG_SEEDS})
  else()
    set(written "")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qv_fuzz_seeds qv_fuzz_driver)
    # The driver's runs take a second or two: the target's own code is compiled as the test programs' is.
    target_compile_options(${name} PRIVATE -g1)
    if(NOT QV_TEST_OPTIMIZATION STREQUAL "")
      target_compile_options(${name} PRIVATE ${QV_TEST_OPTIMIZATION})
    elseif(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
      target_compile_options(${name} PRIVATE -O1)
    endif()
    add_test(NAME ${ARG_FOLDER}.fuzz.${name} COMMAND ${name} --runs 2000 ${seed_files})
  endif()
  target_include_directories(${name} PRIVATE ${QV_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # A libFuzzer run takes its whole time: it starts before the short tests.
  set(cost 0)
  if(QV_FUZZ)
    set(cost ${ARG_SECONDS})
  endif()
  set_tests_properties(${ARG_FOLDER}.fuzz.${name} PROPERTIES LABELS "${ARG_FOLDER};fuzz" TIMEOUT 600 COST ${cost}
                       ENVIRONMENT "QV_SOURCE_DIR=${QV_ROOT};QV_BINARY_DIR=${CMAKE_BINARY_DIR};QV_FUZZ_SEEDS_DIR=${written}")
endfunction()

# qv_write_built_sources(<file>): writes every C and C++ source of every target configured in the tree, one
# absolute path a line, for the test that no source file of the tree is left out of the build
# (tests/build/EverySourceIsBuilt.cmake). Called once, after the last folder is added.
function(qv_write_built_sources file)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(result "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      if(NOT sources)
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(source MATCHES "[.](c|cpp)$" AND NOT source MATCHES "^\\$<")
          cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE source)
          list(APPEND result ${source})
        endif()
      endforeach()
    endforeach()
  endwhile()
  get_property(unbuilt GLOBAL PROPERTY QV_UNBUILT_SOURCES)
  list(APPEND result ${unbuilt})
  list(REMOVE_DUPLICATES result)
  list(SORT result)
  list(JOIN result "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()
