# Plays trading_midnight.txt and reads its dump: the tree's page, open at
# midnight, has closed, and the city shows again.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dump is written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
file(REMOVE "${OUT}/trading_after_midnight.json")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
if(NOT EXISTS "${OUT}/trading_after_midnight.json")
  message(FATAL_ERROR "the script wrote no trading_after_midnight.json")
endif()
file(READ "${OUT}/trading_after_midnight.json" json)
if(json MATCHES "Harvest Resets In|MOONLEAF OAK")
  message(FATAL_ERROR "the tree's page is still open after midnight")
endif()
