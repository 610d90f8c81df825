# What the scripts that count the head-up display's coins share: their
# dumps removed before the play, the play (expect_exit.cmake), and
# coins_in, which reads the coins a dump shows.
# Set EXPECT and DUMPS (the dumps' names, without ".json") first.
foreach(dump IN LISTS DUMPS)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

# The coins the head-up display shows: its one label of digits and commas
# of four figures or more.
function(coins_in file out)
  if(NOT EXISTS "${OUT}/${file}.json")
    message(FATAL_ERROR "the script wrote no ${file}.json")
  endif()
  file(READ "${OUT}/${file}.json" json)
  string(REGEX MATCH "\"text\":\"[0-9]+(,[0-9][0-9][0-9])+\"" hit "${json}")
  if(NOT hit)
    message(FATAL_ERROR "${file}.json shows no coins")
  endif()
  string(REGEX REPLACE "[^0-9]" "" digits "${hit}")
  set(${out} ${digits} PARENT_SCOPE)
endfunction()
