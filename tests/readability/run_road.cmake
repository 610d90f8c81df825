# Plays one road script on the app, headless, in a folder of its own, then
# checks every screen the road pictured (each `check NAME` left NAME.png and
# NAME.json) with tools/check_readability.py against the known failures.
# -DAPP= -DRESOURCES= -DROAD=<script> -DNAME=<road's name> -DOUT=<folder>
# -DPYTHON= -DCHECKER= -DKNOWN= [-DMAKE_CITY=<program writing the city first>]
# [-DCITY_KIND=<the kind of city it writes, its extra argument>]
# [-DSPOIL=<files of the data folder written over with bytes no save holds>]
# [-DTRAINED=--tutorial-done: a new city starts past the first-run tutorial]
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
if(MAKE_CITY)
  execute_process(COMMAND ${MAKE_CITY} ${RESOURCES} ${OUT}/data ${CITY_KIND} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the road's city could not be made (status ${status}):\n${err}")
  endif()
endif()
string(REPLACE "|" ";" SPOIL "${SPOIL}")
foreach(file IN LISTS SPOIL)
  file(WRITE "${OUT}/data/${file}" "not a city")
endforeach()
execute_process(
  COMMAND ${APP} --headless --resources ${RESOURCES} --data-dir ${OUT}/data --clock 1773489600 --seed 7 ${TRAINED} --script ${ROAD}
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the road ${NAME} stopped with status ${status}:\n${out}${err}")
endif()
if(err MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} --dir ${OUT} --known ${KNOWN} --prefix ${NAME}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE err)
message("${report}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the screens of ${NAME} are not all readable (status ${status}); see above")
endif()
