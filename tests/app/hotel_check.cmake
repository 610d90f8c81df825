# Plays hotel.txt and reads its dumps and the save it quits with: the guest
# list closed on the way back to work, the check-in reported, and the saved
# city has the doctor living in the cottage and working at the shelter,
# every hotel room free and the guest list's narrator marked as seen.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
# -DPYTHON=<interpreter> -DREADER=<hotel_save.py>
set(EXPECT 0)
set(dumps hotel_returned hotel_checked_in hotel_back_again)
include(${CMAKE_CURRENT_LIST_DIR}/play_and_read_dumps.cmake)
foreach(dump hotel_returned hotel_back_again)
  if(${dump} MATCHES "\"text\":\"(GUEST LIST|POSSIBLE WORKPLACES:)\"")
    message(FATAL_ERROR "${dump}: the guest's page or the guest list is still open")
  endif()
endforeach()
if(NOT hotel_checked_in MATCHES "HOTEL CHECK-IN SUCCESSFUL")
  message(FATAL_ERROR "the check-in was not reported")
endif()

execute_process(COMMAND ${PYTHON} ${READER} "${FRESH}/SharedData.plist"
  RESULT_VARIABLE read OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "the saved city is not as played:\n${out}${err}")
endif()
