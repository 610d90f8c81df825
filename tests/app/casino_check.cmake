# Plays casino_spin.txt and reads its dumps: the paid coin spin spent its
# 2,000,000 coins and its prize card paid the millions it shows.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(dumps casino_before casino_prize casino_after)
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

# The coins the head-up display shows: its one label of digits and commas
# of seven figures or more.
function(coins_in file out)
  if(NOT EXISTS "${OUT}/${file}.json")
    message(FATAL_ERROR "the script wrote no ${file}.json")
  endif()
  file(READ "${OUT}/${file}.json" json)
  string(REGEX MATCH "\"text\":\"[0-9]+,[0-9][0-9][0-9],[0-9][0-9][0-9]\"" hit "${json}")
  if(NOT hit)
    message(FATAL_ERROR "${file}.json shows no coins")
  endif()
  string(REGEX REPLACE "[^0-9]" "" digits "${hit}")
  set(${out} ${digits} PARENT_SCOPE)
endfunction()

coins_in(casino_before before)
coins_in(casino_after after)
if(NOT EXISTS "${OUT}/casino_prize.json")
  message(FATAL_ERROR "the script wrote no casino_prize.json")
endif()
file(READ "${OUT}/casino_prize.json" card)
string(REGEX MATCH "\"text\":\"([0-9]+) MILLION \\\\nCOINS!\"" hit "${card}")
if(NOT hit)
  message(FATAL_ERROR "the prize card shows no coin prize")
endif()
set(millions ${CMAKE_MATCH_1})
if(millions LESS 1)
  message(FATAL_ERROR "the prize card shows a prize of nothing: ${millions} million")
endif()
math(EXPR expected "${before} - 2000000 + ${millions} * 1000000")
if(NOT after EQUAL expected)
  message(FATAL_ERROR "${before} coins before, a prize of ${millions} million: ${expected} expected, ${after} after")
endif()
