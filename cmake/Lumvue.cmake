# Shared build rules: every library folder looks the same.
#
#   <Folder>/include/<Name>/...   public headers
#   <Folder>/src/...              sources (globbed)
#   <Folder>/tests/*.cpp          GoogleTest files -> <target>_tests
#   <Folder>/bench/*.cpp          Google Benchmark files -> <target>_bench

set(LUMVUE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror)
# Window classes take the toolkit's method names and so hide its other overloads on purpose;
# clang's -Wall warns of that, GCC's does not.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND LUMVUE_WARNINGS -Wno-overloaded-virtual)
endif()

# Reproducible floating point in pixel code: no fast-math, no contraction.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Every test program links the libraries statically with their debug information; compressed,
# the executables take a third of the disk, and debuggers and symbolizers read them as they are.
add_link_options(-Wl,--compress-debug-sections=zlib)

# lld (bootstrap installs it) links a large test program in a few seconds where GNU ld takes close
# to a minute on a busy machine (docs/build.md), in every tree: the sanitizers' reports name
# function, file and line of each of our frames as with GNU ld, the leak checker's suppressions
# match as before, and the fuzz targets link with libFuzzer.
find_program(LUMVUE_LLD ld.lld)
if(LUMVUE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# GCC's flow analysis sees the sanitizers' checks as paths where a value may be unset; the normal
# build keeps that warning.
if(LUMVUE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
# Code that must know it runs under a sanitizer tests LUMVUE_ADDRESS_SANITIZER or
# LUMVUE_THREAD_SANITIZER, which every compiler gets alike (GCC and clang name theirs apart).
if(LUMVUE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(LUMVUE_ADDRESS_SANITIZER)
elseif(LUMVUE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(LUMVUE_THREAD_SANITIZER)
  # GCC's OpenMP runtime is not built for ThreadSanitizer: its forks, joins and barriers are
  # invisible, so every parallel loop would read as a race. LLVM's runtime runs the same loops
  # (it implements GCC's entry points), and its Archer tool, linked in, tells the sanitizer about
  # them: the loops run on several threads here too and are checked. The runtime's own locks are
  # left out of the reports (cmake/tsan.supp).
  find_library(LUMVUE_LLVM_OPENMP omp PATHS /usr/lib/llvm-14/lib NO_DEFAULT_PATH REQUIRED)
  find_library(LUMVUE_OPENMP_ARCHER archer PATHS /usr/lib/llvm-14/lib NO_DEFAULT_PATH REQUIRED)
  foreach(lang C CXX)
    set(OpenMP_${lang}_FLAGS -fopenmp CACHE STRING "" FORCE)
    set(OpenMP_${lang}_LIB_NAMES omp;archer CACHE STRING "" FORCE)
  endforeach()
  set(OpenMP_omp_LIBRARY ${LUMVUE_LLVM_OPENMP} CACHE FILEPATH "" FORCE)
  set(OpenMP_archer_LIBRARY ${LUMVUE_OPENMP_ARCHER} CACHE FILEPATH "" FORCE)
  get_filename_component(llvm_lib ${LUMVUE_LLVM_OPENMP} DIRECTORY)
  add_link_options(-Wl,-rpath,${llvm_lib})
  set(LUMVUE_TEST_ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp")
  # The threaded tests run with their parallel loops and row threads on 2, 5 and all processors
  # (OMP_NUM_THREADS sets the OpenMP teams and the image library's row and band threads alike).
  # Each is a test once per count (`<test>@<count>`), so that one ctest run holds the three passes
  # and keeps every processor busy until its end, instead of three runs each ending on the few
  # slowest tests while the other processors wait.
  execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(LUMVUE_TSAN_THREADS 2 5 ${processors})
  list(REMOVE_DUPLICATES LUMVUE_TSAN_THREADS)
endif()

# lumvue_threads_test(<name> COMMAND ...): a test of threaded code outside test discovery (label
# `threads`), once per thread count in the TSan build.
function(lumvue_threads_test name)
  if(NOT LUMVUE_TSAN_THREADS)
    add_test(NAME ${name} ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS threads)
    return()
  endif()
  foreach(threads IN LISTS LUMVUE_TSAN_THREADS)
    add_test(NAME ${name}@${threads} ${ARGN})
    set_tests_properties(${name}@${threads} PROPERTIES LABELS threads ENVIRONMENT "${LUMVUE_TEST_ENVIRONMENT}"
                         ENVIRONMENT_MODIFICATION OMP_NUM_THREADS=set:${threads})
  endforeach()
endfunction()

# Every test program of a sanitizer build (`sanitizer_tests`); those ThreadSanitizer runs
# (`tsan_tests`: the threaded libraries' and the window tests named for the build).
add_custom_target(sanitizer_tests)
add_custom_target(tsan_tests)
# Every benchmark program (`benchmarks`): left out of the default build so that the window tests
# of `make test` start without waiting for them; `make bench` and `make test` build them after.
add_custom_target(benchmarks)

# Whether a sanitizer build leaves out the window test program <target> (see CMakeLists.txt).
function(lumvue_sanitizer_skips target out)
  set(skip FALSE)
  if(LUMVUE_SANITIZE AND NOT target IN_LIST LUMVUE_SANITIZE_WINDOW_TESTS)
    set(skip TRUE)
  endif()
  set(${out} ${skip} PARENT_SCOPE)
endfunction()

# A sanitizer build runs only the window tests LUMVUE_SANITIZE_WINDOW_TEST_FILTER (ctest's -R
# pattern) selects, so a window test program there is compiled from the test files that declare
# one of them, and from those that declare no test (helpers); the rest are never run in that tree.
# A test's name is what test discovery gives it: `Suite.Name`, `Instance/Suite.Name/n` for a
# parameterised one; a file with typed tests is kept whole.
set(LUMVUE_SANITIZE_WINDOW_TEST_FILTER "" CACHE STRING
    "ctest -R pattern of the window tests a sanitizer build runs; empty keeps every test file")
function(lumvue_sanitizer_test_files files_var)
  if(NOT LUMVUE_SANITIZE OR NOT LUMVUE_SANITIZE_WINDOW_TEST_FILTER)
    return()
  endif()
  set(space "[ \t\r\n]*")
  set(id "[A-Za-z0-9_]+")
  set(kept "")
  foreach(file IN LISTS ${files_var})
    file(READ ${file} text)
    string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(${space}${id}${space},${space}${id}"
           declared "${text}")
    string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\(${space}${id}${space},${space}${id}" instances "${text}")
    set(keep FALSE)
    if(NOT declared OR text MATCHES "TYPED_TEST")
      set(keep TRUE)
    endif()
    foreach(declaration IN LISTS declared)
      string(REGEX REPLACE "^([A-Z_]+)\\(${space}(${id})${space},${space}(${id})$" "\\1;\\2;\\3" parts "${declaration}")
      list(GET parts 0 macro)
      list(GET parts 1 suite)
      list(GET parts 2 test)
      set(names "")
      if(macro STREQUAL "TEST_P")
        foreach(instance IN LISTS instances)
          string(REGEX REPLACE "^INSTANTIATE_TEST_SUITE_P\\(${space}(${id})${space},${space}(${id})$" "\\1;\\2" of "${instance}")
          list(GET of 0 prefix)
          list(GET of 1 instance_suite)
          if(instance_suite STREQUAL suite)
            list(APPEND names "${prefix}/${suite}.${test}/0")
          endif()
        endforeach()
        # Instantiated in another file: its names are not known here.
        if(NOT names)
          set(keep TRUE)
        endif()
      else()
        set(names "${suite}.${test}")
      endif()
      foreach(test_name IN LISTS names)
        if(test_name MATCHES "${LUMVUE_SANITIZE_WINDOW_TEST_FILTER}")
          set(keep TRUE)
        endif()
      endforeach()
    endforeach()
    if(keep)
      list(APPEND kept ${file})
    endif()
  endforeach()
  # A test file's edit can add or take away a selected test: it configures the tree again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${${files_var}})
  set(${files_var} ${kept} PARENT_SCOPE)
endfunction()

# A window test program that cannot reach a display exits with this code (EX_TEMPFAIL). Its tests
# declare it as their SKIP_RETURN_CODE, so that `scripts/retry-no-display` runs exactly those again.
set(LUMVUE_NO_DISPLAY_EXIT_CODE 75)

# Fuzz targets (libFuzzer) are built by clang in the AddressSanitizer tree (-DLUMVUE_FUZZ=ON
# with -DLUMVUE_SANITIZE=address, `make fuzz`): the libraries the targets link are the ones the
# sanitizer tests run, so the suite compiles them once for both.
option(LUMVUE_FUZZ "Build the libFuzzer targets (clang, AddressSanitizer tree)" OFF)
set(LUMVUE_FUZZ_ENABLED OFF)
if(LUMVUE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT LUMVUE_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "-DLUMVUE_FUZZ=ON wants clang and -DLUMVUE_SANITIZE=address (the fuzz targets are built in the AddressSanitizer tree)")
  endif()
  set(LUMVUE_FUZZ_ENABLED ON)
  # Everything gets coverage instrumentation, so fuzz targets simply link the libraries; in the
  # test programs, which libFuzzer does not drive, the counters are only counted.
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The instrumentation keeps loops marked for vectorising from being vectorised; that is no fault.
  add_compile_options(-Wno-pass-failed)
  add_custom_target(fuzz_targets)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT LUMVUE_FUZZ)
  # Clang reports every `omp simd` loop it leaves scalar (the sanitizers' checks keep many so):
  # a missed optimisation, not a fault, so a clang tree without the fuzz targets builds as well.
  add_compile_options(-Wno-pass-failed)
endif()

# lumvue_fuzz(<executable> CORPUS <seed folder> [SUPPRESSIONS <lsan file>])
# Instruments an executable that defines LLVMFuzzerTestOneInput and lists it for `make fuzz`.
function(lumvue_fuzz name)
  cmake_parse_arguments(F "" "CORPUS;SUPPRESSIONS" "" ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name}|${F_CORPUS}|${F_SUPPRESSIONS}\n")
endfunction()

# lumvue_window_tests(<test program> [PROCESSORS n])
# Registers the window tests of a program (label `gui`). Each runs on an X server of its own,
# started by scripts/own-display (the program's launcher), so that they run in parallel; one
# whose server did not come up exits with LUMVUE_NO_DISPLAY_EXIT_CODE and is run once more.
function(lumvue_window_tests target)
  cmake_parse_arguments(W "" "PROCESSORS" "" ${ARGN})
  if(NOT W_PROCESSORS)
    set(W_PROCESSORS 1)
  endif()
  lumvue_sanitizer_skips(${target} skip)
  if(skip)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if(LUMVUE_SANITIZE)
    add_dependencies(sanitizer_tests ${target})
    add_dependencies(tsan_tests ${target})
  endif()
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/scripts/own-display;${LUMVUE_NO_DISPLAY_EXIT_CODE}")
  set(environment "")
  if(LUMVUE_TEST_ENVIRONMENT)
    set(environment ENVIRONMENT "${LUMVUE_TEST_ENVIRONMENT}")
  endif()
  # Tests that start the suite's programs take ten to a hundred times as long as the others: ctest
  # starts the costliest first, so that in a fresh tree (no times measured yet) a long one does not
  # start last and keep the run waiting while the other processors idle.
  # `gui` is their one label: the discovered tests' properties reach set_tests_properties as one
  # flat list, where a second label would be read as a property name and shift every property
  # after it (the processors, the sanitizer options). ThreadSanitizer picks its window tests by name.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS gui SKIP_RETURN_CODE ${LUMVUE_NO_DISPLAY_EXIT_CODE}
                                  PROCESSORS ${W_PROCESSORS} COST ${W_PROCESSORS} ${environment})
endfunction()

# Test programs are compiled for debugging rather than speed (-DLUMVUE_TEST_OPTIMIZATION=-O2 for
# the libraries' level): a test's own code is glue around the libraries, which keep theirs, and
# GCC compiles a unit of GoogleTest and GoogleMock cases at -Og in half the time of -O2 or less
# (52 against 26 s for a unit of catalog tests, 33 against 23 s for one of window tests), while
# the test programs' units are most of what a build from nothing compiles. Benchmarks keep -O2.
set(LUMVUE_TEST_OPTIMIZATION -Og CACHE STRING "Optimization of the test programs' own sources")
function(lumvue_test_program target)
  target_compile_options(${target} PRIVATE ${LUMVUE_WARNINGS} ${LUMVUE_TEST_OPTIMIZATION})
  lumvue_unity_tests(${target})
endfunction()

# Unity builds of the test programs (-DLUMVUE_UNITY_TESTS=ON, the Makefile's trees): a program's
# test files are compiled LUMVUE_UNITY_BATCH to a unit, so that GoogleTest, GoogleMock, wxWidgets
# and our headers are parsed once a unit instead of once a file (docs/build.md). Each test file
# keeps its own names in a namespace of its own, so that any of them can share a unit; a name
# that two files of a unit declare at file scope fails the build. A unit takes several times the
# memory of one file (1.9 GB at most, 1.2 the median): the units run in a pool of their own, one
# lane for each 2.5 GB of the machine's memory and at most one a processor, so that a build keeps
# within its memory (on 23 GB, nine lanes beside six single files need some 14 GB at their
# medians). With the libraries already in the compiler cache the units are all a build has left
# to do, so the pool bounds it. Libraries stay one file a unit.
option(LUMVUE_UNITY_TESTS "Build each test program from units of several test files" OFF)
set(LUMVUE_UNITY_BATCH 8 CACHE STRING "Test files in one unit of a unity test program")
cmake_host_system_information(RESULT lumvue_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT lumvue_processors QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR lumvue_unity_lanes "${lumvue_memory_mb} / 2560")
if(lumvue_unity_lanes GREATER lumvue_processors)
  set(lumvue_unity_lanes ${lumvue_processors})
elseif(lumvue_unity_lanes LESS 1)
  set(lumvue_unity_lanes 1)
endif()
set(LUMVUE_UNITY_POOL ${lumvue_unity_lanes} CACHE STRING "Unity units of the test programs compiled at once")
if(LUMVUE_UNITY_TESTS)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS lumvue_unity_tests=${LUMVUE_UNITY_POOL})
endif()
function(lumvue_unity_tests target)
  if(LUMVUE_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE lumvue_unity_tests)
    # at the end of the folder, when the program has all its sources
    cmake_language(EVAL CODE "cmake_language(DEFER CALL lumvue_unity_units [[${target}]])")
  endif()
endfunction()

# The units are our own files rather than CMake's UNITY_BUILD, whose units include each test file
# by its absolute path: ours include it by its path from the unit, so that a clone in another
# folder has the same units, and the compiler cache serves it what another clone compiled.
# A source is compiled alone when it has no namespace of its own (a support file, or a test file
# not yet given one by scripts/scope-test-files), or when it includes headers whose macros and
# unprefixed names would reach the files after it in a unit: ImageMagick's C interface
# (`BoxFilter`, `GetPixelRGB`) and Xlib's (`None`, `Status`; Compositor.h).
function(lumvue_unity_units target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batch "")
  set(unit 0)
  foreach(src IN LISTS srcs)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    if(NOT src MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(stem "${src}" NAME_WE)
    string(REGEX REPLACE "[^A-Za-z0-9_]" "_" stem "${stem}")
    file(STRINGS "${src}" own REGEX "^namespace ${stem}_cpp {")
    file(STRINGS "${src}" leaky REGEX "^#include [<\"](magick/|MagickCore/|MagickWand/|wand/|Magick\\+\\+|X11/|Compositor\\.h)")
    if(own AND NOT leaky)
      list(APPEND batch "${src}")
      list(LENGTH batch size)
      if(size EQUAL LUMVUE_UNITY_BATCH)
        math(EXPR unit "${unit} + 1")
        lumvue_unity_unit(${target} ${unit} "${batch}")
        set(batch "")
      endif()
    endif()
  endforeach()
  list(LENGTH batch size)
  if(size GREATER 1)
    math(EXPR unit "${unit} + 1")
    lumvue_unity_unit(${target} ${unit} "${batch}")
  endif()
endfunction()

function(lumvue_unity_unit target number members)
  set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}_units/unit_${number}.cpp")
  get_filename_component(unit_dir "${unit}" DIRECTORY)
  set(content "")
  foreach(member IN LISTS members)
    file(RELATIVE_PATH from_unit "${unit_dir}" "${member}")
    string(APPEND content "#include \"${from_unit}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}")  # rewritten only when it changes
  target_sources(${target} PRIVATE "${unit}")
  set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

function(lumvue_add_subdirectories)
  foreach(root IN LISTS ARGN)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt)
    list(SORT lists)
    set(added "")
    foreach(list_file IN LISTS lists)
      get_filename_component(dir ${list_file} DIRECTORY)
      # Only the top-most CMakeLists.txt of a tree is added; it adds its own children.
      set(nested FALSE)
      foreach(parent IN LISTS added)
        string(FIND "${dir}/" "${parent}/" pos)
        if(pos EQUAL 0)
          set(nested TRUE)
        endif()
      endforeach()
      if(NOT nested)
        list(APPEND added ${dir})
        add_subdirectory(${dir})
      endif()
    endforeach()
  endforeach()
endfunction()

# lumvue_library(<target> [GUI] [THREADED] [DEPS libs...] [TEST_DEPS libs...] [LABELS labels...])
#   GUI       the library uses wxWidgets: skipped in headless builds, tests labelled `gui`
#   THREADED  its tests also run under ThreadSanitizer (label `threads`)
#   PROGRAMS  its window tests start the suite's programs, each a busy process of its own: a test
#             counts as three processors, so that fewer of them share a loaded machine
function(lumvue_library name)
  cmake_parse_arguments(L "GUI;THREADED;PROGRAMS" "" "DEPS;TEST_DEPS;LABELS" ${ARGN})
  if(L_GUI AND LUMVUE_HEADLESS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    target_compile_options(${name} PRIVATE ${LUMVUE_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()

  set(labels ${L_LABELS})
  set(test_properties "")
  if(L_THREADED)
    list(APPEND labels threads)
  endif()
  if(LUMVUE_TEST_ENVIRONMENT)
    list(APPEND test_properties ENVIRONMENT "${LUMVUE_TEST_ENVIRONMENT}")
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(L_GUI)
    lumvue_sanitizer_skips(${name}_tests skip)
    if(skip)
      set(tests "")
    endif()
    lumvue_sanitizer_test_files(tests)
  endif()
  if(tests)
    add_executable(${name}_tests ${tests})
    lumvue_test_program(${name}_tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${L_TEST_DEPS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
      LUMVUE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    if(L_GUI)
      set(processors 1)
      if(L_PROGRAMS)
        set(processors 3)
      endif()
      lumvue_window_tests(${name}_tests PROCESSORS ${processors})
    elseif(L_THREADED AND LUMVUE_TSAN_THREADS)
      foreach(threads IN LISTS LUMVUE_TSAN_THREADS)
        gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 TEST_SUFFIX @${threads}
                             PROPERTIES LABELS "${labels}" ${test_properties}
                                        ENVIRONMENT_MODIFICATION OMP_NUM_THREADS=set:${threads})
      endforeach()
      add_dependencies(sanitizer_tests ${name}_tests)
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${labels}" ${test_properties})
      add_dependencies(sanitizer_tests ${name}_tests)
    endif()
    if(L_THREADED)
      add_dependencies(tsan_tests ${name}_tests)
    endif()
  endif()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(benches AND NOT LUMVUE_SANITIZE)
    add_executable(${name}_bench EXCLUDE_FROM_ALL ${benches})
    add_dependencies(benchmarks ${name}_bench)
    target_link_libraries(${name}_bench PRIVATE ${name} ${L_TEST_DEPS} benchmark::benchmark_main)
    target_compile_options(${name}_bench PRIVATE ${LUMVUE_WARNINGS})
    set_property(GLOBAL APPEND PROPERTY LUMVUE_BENCHMARKS ${name}_bench)
  endif()
endfunction()

# lumvue_plugin(<target> FILE <file name without .apl> [DEPS libs...] [TEST_DEPS libs...])
# A plug-in is a shared module `<FILE>.apl` in `<build>/bin/PlugIns/` that exports only its
# entry points. Its tests (tests/*.cpp -> <target>_tests) load it by path: LUMVUE_PLUGIN_PATH.
function(lumvue_plugin name)
  cmake_parse_arguments(P "" "FILE" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  add_library(${name} MODULE ${srcs})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".apl" OUTPUT_NAME ${P_FILE}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/PlugIns
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${P_DEPS})
  target_compile_options(${name} PRIVATE ${LUMVUE_WARNINGS})
  if(NOT LUMVUE_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${name}_tests ${tests})
    lumvue_test_program(${name}_tests)
    add_dependencies(${name}_tests ${name})
    target_link_libraries(${name}_tests PRIVATE ${P_TEST_DEPS} GTest::gtest_main GTest::gmock ${CMAKE_DL_LIBS})
    target_compile_definitions(${name}_tests PRIVATE
      LUMVUE_PLUGIN_PATH="$<TARGET_FILE:${name}>"
      LUMVUE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120)
    add_dependencies(sanitizer_tests ${name}_tests)
  endif()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(benches AND NOT LUMVUE_SANITIZE)
    add_executable(${name}_bench EXCLUDE_FROM_ALL ${benches})
    add_dependencies(benchmarks ${name}_bench)
    add_dependencies(${name}_bench ${name})
    target_link_libraries(${name}_bench PRIVATE ${P_TEST_DEPS} benchmark::benchmark_main ${CMAKE_DL_LIBS})
    target_compile_options(${name}_bench PRIVATE ${LUMVUE_WARNINGS})
    target_compile_definitions(${name}_bench PRIVATE LUMVUE_PLUGIN_PATH="$<TARGET_FILE:${name}>")
  endif()
endfunction()

# A definition that hands a program a path in the source or build tree (LUMVUE_TEST_DATA="<source
# folder>/tests/data", LUMVUE_MAIN_PROGRAM="$<TARGET_FILE:LumvuePro3>") would put the clone's
# absolute path into every object that sees it, and then a clone in another folder (CI's) misses
# the compiler cache for each of them. After every folder is added, each such definition of every
# target becomes a call that finds the path when the program runs, from the tree it is in
# (cmake/TreePaths.h, included before the target's C++ sources): `"<build>/bin/PlugIns"` becomes
# `lumvue_tree::BuildPath("bin/PlugIns")`, a std::string. Code joins it to other text with `+`.
# Other definitions (tools in /usr/bin, numbers) stay as they are.
function(lumvue_tree_relative_definitions)
  lumvue_tree_relative_definitions_in("${CMAKE_SOURCE_DIR}")
endfunction()

function(lumvue_tree_relative_definitions_in dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(definitions ${target} ${property})
      if(NOT definitions)
        continue()
      endif()
      set(rewritten "")
      foreach(definition IN LISTS definitions)
        lumvue_tree_relative_definition("${definition}" definition)
        list(APPEND rewritten "${definition}")
      endforeach()
      if(NOT rewritten STREQUAL definitions)
        set_property(TARGET ${target} PROPERTY ${property} "${rewritten}")
        set(scope PRIVATE)
        if(property STREQUAL "INTERFACE_COMPILE_DEFINITIONS")
          set(scope INTERFACE)
        endif()
        target_compile_options(${target} ${scope}
          "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/TreePaths.h>")
      endif()
    endforeach()
  endforeach()
  get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    lumvue_tree_relative_definitions_in("${folder}")
  endforeach()
endfunction()

function(lumvue_tree_relative_definition definition out)
  if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"([^\"]*)\"$")
    return()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  string(FIND "${value}/" "${CMAKE_BINARY_DIR}/" in_build)
  string(FIND "${value}/" "${CMAKE_SOURCE_DIR}/" in_source)
  if(value MATCHES "^\\$<TARGET_")  # every program, library and plug-in is built into the build tree
    set(call "BuildPath(\"$<PATH:RELATIVE_PATH,${value},${CMAKE_BINARY_DIR}>\")")
  elseif(in_build EQUAL 0)  # before the source tree: the build tree may lie in it
    file(RELATIVE_PATH relative "${CMAKE_BINARY_DIR}" "${value}")
    set(call "BuildPath(\"${relative}\")")
  elseif(in_source EQUAL 0)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${value}")
    set(call "SourcePath(\"${relative}\")")
  else()
    return()
  endif()
  set(${out} "${name}=lumvue_tree::${call}" PARENT_SCOPE)
endfunction()
