# Plays settings.txt on a new city, then settings_restart.txt on the city it
# saved, and reads their dumps: a new city shows the notifications and
# reduced animations off and the sound on; each tap turned its switch over;
# after the restart every switch shows what the taps left.
# -DAPP=<executable> -DARGS=<arguments separated by |, the script last>
# -DRESTART_SCRIPT=<the second script> -DOUT=<folder the dumps are written to>
# -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(dumps settings_before settings_switched settings_restarted)
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
# The same city again: nothing emptied, the second script in place of the first.
set(FRESH "")
string(REGEX REPLACE "\\|--script\\|[^|]*$" "|--script|${RESTART_SCRIPT}" ARGS "${ARGS}")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

# The switches' pictures in row order (splicing, building, optimize, music,
# sound); the head-up display shows no Yes or No.
function(switches dump out)
  if(NOT EXISTS "${OUT}/${dump}.json")
    message(FATAL_ERROR "the script wrote no ${dump}.json")
  endif()
  file(READ "${OUT}/${dump}.json" json)
  string(REGEX MATCHALL "\"frame\":\"(Yes|No)\\.png\"" frames "${json}")
  string(REGEX REPLACE "\"frame\":\"(Yes|No)\\.png\"" "\\1" frames "${frames}")
  set(${out} "${frames}" PARENT_SCOPE)
endfunction()

switches(settings_before before)
switches(settings_switched switched)
switches(settings_restarted restarted)
if(NOT before STREQUAL "No;No;No;Yes;Yes")
  message(FATAL_ERROR "a new city's switches show ${before}, not No;No;No;Yes;Yes")
endif()
if(NOT switched STREQUAL "Yes;Yes;Yes;No;No")
  message(FATAL_ERROR "after a tap each the switches show ${switched}, not Yes;Yes;Yes;No;No")
endif()
if(NOT restarted STREQUAL switched)
  message(FATAL_ERROR "after the restart the switches show ${restarted}, not ${switched}")
endif()
