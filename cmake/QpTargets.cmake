# Helpers shared by every folder: our own code builds with warnings as errors,
# sources are collected per folder so new files need no list edits.

function(qp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
endfunction()

# qp_library(name folder DEPS ...): a static library of every .cpp in folder.
function(qp_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qp_warnings(${name})
endfunction()

# qp_test_dir(name folder [QT] [EXCLUDE files...] [ONLY files...] DEPS ...):
# one test program of every .cpp in folder (but the excluded ones), or of the
# listed ones only; QT: the sources use Qt Widgets.
function(qp_test_dir name folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXCLUDE;ONLY" ${ARGN})
  if(ARG_ONLY)
    list(TRANSFORM ARG_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    foreach(excluded ${ARG_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${excluded})
    endforeach()
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  qp_test_optimisation(${name})
  if(QP_UNITY_TESTS)
    # A test's fixture in an anonymous namespace is fine in its own file; in
    # a batch that file is included, and GCC would take it for a header's.
    # GCC 12 also reports false bounds and overflows inside std::basic_string's
    # copies once more of it is inlined across a batch.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds>
                                              $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
  endif()
  if(ARG_QT)
    qp_qt_pch(${name} TESTS)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qp_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  qp_warnings(${name})
  qp_suite_tests(${name} TIMEOUT 600 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# qp_suite_tests(target TIMEOUT seconds [ENVIRONMENT NAME=value ...]): each
# test suite of the test program is one CTest test, named as the suite, so
# that one process runs all of a suite's tests. Starting a test program costs
# more than most of its tests, under the sanitizers most of all. The suites
# are listed from the program each time it is linked.
function(qp_suite_tests target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(commands "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  list(JOIN ARG_ENVIRONMENT "|" environment)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DEXECUTABLE=$<TARGET_FILE:${target}>" "-DOUTPUT=${commands}"
            "-DTIMEOUT=${ARG_TIMEOUT}" "-DENVIRONMENT=${environment}" -P "${PROJECT_SOURCE_DIR}/cmake/QpListSuites.cmake"
    BYPRODUCTS "${commands}"
    VERBATIM)
  # Until the program is built, CTest shows one failing test in its place.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include}"
       "if(EXISTS [==[${commands}]==])\n"
       "  include([==[${commands}]==])\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# qp_test_optimisation(target): a test program's own code is compiled without
# optimisation in every build. At -O2 with full debug information it is most
# of a build's work (mostly the debug information's variable tracking across
# the test framework's large functions); the code under test, in the
# libraries, keeps the build's optimisation.
function(qp_test_optimisation target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# qp_qt_pch(target [TESTS]): the target's sources compile against precompiled
# Qt Widgets headers (and the test framework's, with TESTS) when QP_PCH is on.
function(qp_qt_pch target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT QP_PCH)
    return()
  endif()
  if(ARG_TESTS)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/qt_tests.h)
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/qt_widgets.h)
  endif()
endfunction()
