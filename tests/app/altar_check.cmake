# Plays altar.txt and reads what it leaves: the page's dumps, and the save
# read back through Python's plist reader (altar_save.py): the clone at the
# altar at level 3 and still one of the city's, working nowhere, the one
# Muzenium and the two bought spent on two mutations, and the refusals
# having spent nothing.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
# -DPYTHON=<interpreter> -DHEADER=<the game state's header, which holds the save's key>
set(EXPECT 0)
set(dumps altar_before altar_not_enough altar_max)
include(${CMAKE_CURRENT_LIST_DIR}/play_and_read_dumps.cmake)
if(NOT altar_before MATCHES "\"MUZENIUM BALANCE: 1Mu\"")
  message(FATAL_ERROR "the page did not show the balance of one Muzenium")
endif()
if(NOT altar_not_enough MATCHES "\"MUZENIUM BALANCE: 0Mu\"" OR NOT altar_not_enough MATCHES "\"Level 3\"")
  message(FATAL_ERROR "the refused mutation changed the page")
endif()
if(NOT altar_max MATCHES "\"MAX\"")
  message(FATAL_ERROR "the clone at the top level is not shown as MAX")
endif()

file(STRINGS "${HEADER}" line REGEX "encryptionKey = ")
string(REGEX MATCH "0x[0-9A-Fa-f]+" key "${line}")
string(REGEX MATCH "--data-dir\\|([^|]+)" data "${ARGS}")
set(save "${CMAKE_MATCH_1}/SharedData.plist")
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/altar_save.py "${save}" ${key}
                RESULT_VARIABLE read OUTPUT_VARIABLE got ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "the save could not be read back (${read})\n${err}")
endif()
set(expected "altar=yes level=3 city=yes working=0 muzenium=0 bux=0 uses=2 tier2=1 tier3=1")
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "the save holds\n  ${got}\nwhere\n  ${expected}\nwas expected")
endif()
