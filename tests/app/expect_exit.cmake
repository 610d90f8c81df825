# Runs the app as a player would and checks its exact exit status, which
# add_test alone cannot tell apart from any other failure.
# -DAPP=<executable> -DEXPECT=<status> -DARGS=<arguments separated by |>
# [-DFRESH=<folder emptied first, for a run that starts a new city>]
if(FRESH)
  file(REMOVE_RECURSE "${FRESH}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${APP} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${status}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT}\n${out}${err}")
endif()
if(err MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${err}")
endif()
