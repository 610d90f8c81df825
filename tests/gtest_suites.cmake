# Registers one CTest test per GoogleTest suite of a test program, run as
# `program --gtest_filter=Suite.*`, rather than one per test case: under the
# sanitizers a process start (loading the program, the tables, the fonts)
# costs more than most cases, and the suite has over two thousand.
#
# Included by tests/CMakeLists.txt, which calls gf_discover_suites(target
# ...); run again after each link of the program (as a script, with
# -DLIST_EXECUTABLE=...) to write the tests of the suites it now holds.
# `ctest -R Suite` runs a suite; one case is run by the program itself:
# build/asan/tests/state_tests --gtest_filter=Suite.Case

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(GF_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

  # gf_discover_suites(target [WORKING_DIRECTORY dir] [ENVIRONMENT list] [TIMEOUT seconds])
  function(gf_discover_suites target)
    cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TIMEOUT" "ENVIRONMENT" ${ARGN})
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
    add_custom_command(TARGET ${target} POST_BUILD
      BYPRODUCTS ${tests_file}
      COMMAND ${CMAKE_COMMAND} -DLIST_EXECUTABLE=$<TARGET_FILE:${target}> -DTESTS_FILE=${tests_file}
              -DWORKING_DIRECTORY=${ARG_WORKING_DIRECTORY} "-DENVIRONMENT=${environment}" -DTIMEOUT=${ARG_TIMEOUT}
              -P ${GF_GTEST_SUITES_SCRIPT}
      VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    file(WRITE ${include_file}
      "if(EXISTS \"${tests_file}\")\n"
      "  include(\"${tests_file}\")\n"
      "else()\n"
      "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endfunction()
  return()
endif()

# Script mode: list the program's tests and write one add_test per suite.
execute_process(COMMAND ${LIST_EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LIST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(REPLACE "\n" ";" lines "${listing}")
# Suites in their order, with their counts of cases: the count is the test's
# cost, so that CTest starts the long suites first.
set(suites "")
foreach(line IN LISTS lines)
  # A suite is a line of its own at the margin: "Suite." or
  # "Prefix/Suite.  # TypeParam = ..."; its cases follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()
set(script "")
foreach(suite IN LISTS suites)
  string(APPEND script
    "add_test([==[${suite}]==] [==[${LIST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${environment}]==] COST ${count_${suite}}")
  if(TIMEOUT)
    string(APPEND script " TIMEOUT ${TIMEOUT}")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE ${TESTS_FILE} "${script}")
