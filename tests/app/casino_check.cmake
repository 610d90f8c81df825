# Plays casino_spin.txt and reads its dumps: the paid coin spin spent its
# 2,000,000 coins and its prize card paid the millions it shows.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(DUMPS casino_before casino_prize casino_after)
include(${CMAKE_CURRENT_LIST_DIR}/hud_coins.cmake)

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
