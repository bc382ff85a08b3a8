# Run at build time, after a test program is linked: writes the CTest
# commands that run each of its test suites as one test.
#   EXECUTABLE   the test program
#   OUTPUT       the file of CTest commands to write
#   TIMEOUT      seconds a suite may take
#   ENVIRONMENT  NAME=value pairs, separated by '|', the suites run with

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} could not list its tests (${result}):\n${listing}${errors}")
endif()

# A suite's line starts at the margin and ends its name with a dot; its
# tests' lines are indented. Names are identifiers, with a prefix and a
# slash for instantiated suites.
string(REGEX MATCHALL "\n[A-Za-z0-9_/]+\\." suites "\n${listing}")
if(NOT suites)
  message(FATAL_ERROR "${EXECUTABLE} lists no tests")
endif()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(commands "")
foreach(line IN LISTS suites)
  string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${line}")
  string(APPEND commands
    "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TIMEOUT}")
  if(environment)
    string(APPEND commands " ENVIRONMENT [==[${environment}]==]")
  endif()
  string(APPEND commands ")\n")
endforeach()

# Rewritten only when it changes, so that CTest's own bookkeeping stays.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL commands)
  file(WRITE "${OUTPUT}" "${commands}")
endif()
