# Read by CTest before a run (see elec_test_program in the top CMakeLists.txt): lists the tests
# of a GoogleTest program and writes the CTest tests that run them, one test per suite, into
# CTEST_FILE. A suite runs in one process, its tests in their order (a test program passes run
# whole as one process; a suite is a part of that run), where one test per process took a
# third of a second to half a second of every test's time in the checking build: the start of
# a program of some 150 MB with the sanitizers (the registration of its globals, its static
# data) and the leak check at its end. The suites matched by ONE_PER_PROCESS (a regular
# expression) keep one test per process, so that their long tests run side by side.
#
# Defined: elec_write_suite_tests(EXECUTABLE <program> NAME_PREFIX <prefix>
#            WORKING_DIRECTORY <dir> TIMEOUT <s> CTEST_FILE <file>
#            [ONE_PER_PROCESS <regex>] [PROPERTIES <name> <value>...])
# A suite's test is named <prefix>.<suite>, a test of its own <prefix>.<suite>.<test>.
cmake_minimum_required(VERSION 3.20)

# ARGS quoted for a CMake command line.
function(elec_quote_args out)
  set(text "")
  foreach(a IN LISTS ARGN)
    string(APPEND text " [==[${a}]==]")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(elec_write_suite_tests)
  cmake_parse_arguments(A "" "EXECUTABLE;NAME_PREFIX;WORKING_DIRECTORY;TIMEOUT;CTEST_FILE;ONE_PER_PROCESS"
                        "PROPERTIES" ${ARGN})
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${A_WORKING_DIRECTORY}"
                  TIMEOUT ${A_TIMEOUT}
                  OUTPUT_VARIABLE output
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${A_EXECUTABLE} failed (${result}):\n${output}")
  endif()
  # Test names hold no brackets or semicolons (C++ identifiers, a parameter's index); the
  # comments that follow a parameterised name ("# GetParam() = ...") are dropped first.
  string(REGEX REPLACE "[ ]*#[^\n]*" "" output "${output}")
  string(REPLACE ";" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  elec_quote_args(props ${A_PROPERTIES})
  set(script "")
  set(suite "")
  set(enabled 0)
  # A line of "" closes the last suite.
  list(APPEND lines "")
  foreach(line IN LISTS lines)
    if(line MATCHES "gtest_main\\.cc")
      continue()
    endif()
    if(NOT line MATCHES "^  ")
      # The suite before this line: one test for it, unless its tests run alone or all are
      # disabled (a run of the whole program leaves the disabled tests out too).
      if(NOT suite STREQUAL "" AND NOT alone AND enabled GREATER 0)
        set(name "${A_NAME_PREFIX}.${suite}")
        elec_quote_args(cmd "${A_EXECUTABLE}" "--gtest_filter=${suite}.*")
        string(APPEND script "add_test([==[${name}]==]${cmd})\n"
               "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY"
               " [==[${A_WORKING_DIRECTORY}]==]${props})\n")
      endif()
      string(REGEX REPLACE "\\.$" "" suite "${line}")
      set(enabled 0)
      set(alone FALSE)
      if(A_ONE_PER_PROCESS AND suite MATCHES "${A_ONE_PER_PROCESS}")
        set(alone TRUE)
      endif()
      continue()
    endif()
    string(STRIP "${line}" test)
    if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    math(EXPR enabled "${enabled} + 1")
    if(alone)
      set(name "${A_NAME_PREFIX}.${suite}.${test}")
      elec_quote_args(cmd "${A_EXECUTABLE}" "--gtest_filter=${suite}.${test}")
      string(APPEND script "add_test([==[${name}]==]${cmd})\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY"
             " [==[${A_WORKING_DIRECTORY}]==]${props})\n")
    endif()
  endforeach()
  file(WRITE "${A_CTEST_FILE}" "${script}")
endfunction()
