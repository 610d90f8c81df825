# Makes the busy city, plays docs/busy-city.txt on it headless in a folder of
# its own, and checks what it pictured: the city shot, and the new clone on
# its pad caught in two poses of its idle loop (two dumps, two frames).
# -DMAKE_CITY= -DAPP= -DRESOURCES= -DSCRIPT= -DOUT=<folder>
# [-DPUBLISH=<where the picture goes when all is well> -DPYTHON=<a Python with PIL>]
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/data")
execute_process(COMMAND ${MAKE_CITY} ${RESOURCES} ${OUT}/data RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the busy city could not be made (status ${status}):\n${err}")
endif()
execute_process(
  COMMAND ${APP} --headless --resources ${RESOURCES} --data-dir ${OUT}/data --clock 1773489600 --seed 7
          --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the busy city's script stopped with status ${status}:\n${out}${err}")
endif()
if(err MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${err}")
endif()
if(NOT EXISTS "${OUT}/busy-city.png")
  message(FATAL_ERROR "the script took no picture of the city")
endif()

set(poses "")
foreach(dump clone-1 clone-2)
  file(READ "${OUT}/${dump}.json" tree)
  # A sprite's entry: ..."shown":true,"box":{...},...,"frame":"CloneMale_4.png"...
  # (the keys between are flat values or boxes, never children)
  string(REGEX MATCHALL "\"shown\":true,\"box\":{[^}]*}(,\"[a-zA-Z]+\":({[^}]*}|[^,{}\\[]*))*,\"frame\":\"(CloneMale|FemaleClone)(_[0-9])?\\.png\""
         figures "${tree}")
  list(LENGTH figures count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${dump}.json: ${count} clone figures shown on the map, one expected: ${figures}")
  endif()
  string(REGEX REPLACE ".*\"frame\":" "" figure "${figures}")
  list(APPEND poses "${figure}")
endforeach()
list(GET poses 0 first)
list(GET poses 1 second)
if(first STREQUAL second)
  message(FATAL_ERROR "the new clone stands still: ${first} in both dumps")
endif()
message("the new clone's poses: ${first}, then ${second}")

# Published without the alpha channel and squeezed harder, losslessly: the
# README's picture stays small.
if(PUBLISH)
  execute_process(
    COMMAND ${PYTHON} -c "import sys; from PIL import Image; Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2], optimize=True)"
            ${OUT}/busy-city.png ${PUBLISH}
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the picture could not be written to ${PUBLISH}:\n${err}")
  endif()
  file(SIZE "${PUBLISH}" bytes)
  message("wrote ${PUBLISH} (${bytes} bytes)")
endif()
