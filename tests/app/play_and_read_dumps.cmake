# Plays the app as expect_exit.cmake does, with the dumps the script is to
# write removed first, then reads each into a variable of its own name,
# failing when one is missing.
# Set before including: EXPECT (the exit status) and `dumps` (the dumps'
# names, without ".json", in OUT), with expect_exit.cmake's arguments.
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

foreach(dump IN LISTS dumps)
  if(NOT EXISTS "${OUT}/${dump}.json")
    message(FATAL_ERROR "the script wrote no ${dump}.json")
  endif()
  file(READ "${OUT}/${dump}.json" ${dump})
endforeach()
