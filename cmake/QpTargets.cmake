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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
