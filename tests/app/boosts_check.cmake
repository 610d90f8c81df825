# Plays boosts_buy.txt on a fresh boosts city (a raised harvest bought, its
# live page, the observatory's switch), then boosts_restart.txt on the city
# it saved, an hour later: the harvest still runs and its page counts down
# from what is left. Each script's expect-text lines check the remaining
# time; the dumps are checked for the live page and the background.
# -DAPP=<executable> -DRESOURCES=<folder> -DDATA=<data folder> -DSCRIPTS=<folder>
# -DMAKE=<the city's maker and its arguments separated by |> -DOUT=<folder the dumps are written to>
set(EXPECT 0)
set(dumps boosts_harvest_live boosts_harvest_after_restart)
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
set(FRESH ${DATA})
set(ARGS "--headless|--resources|${RESOURCES}|--data-dir|${DATA}|--clock|1773489600|--seed|7|--script|${SCRIPTS}/boosts_buy.txt")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
# The second run opens the city the first saved: nothing emptied or made.
set(FRESH "")
set(MAKE "")
set(ARGS "--headless|--resources|${RESOURCES}|--data-dir|${DATA}|--clock|1773493200|--seed|7|--script|${SCRIPTS}/boosts_restart.txt")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

foreach(dump IN LISTS dumps)
  if(NOT EXISTS "${OUT}/${dump}.json")
    message(FATAL_ERROR "the script wrote no ${dump}.json")
  endif()
  file(READ "${OUT}/${dump}.json" ${dump})
  if(NOT ${dump} MATCHES "EVENT LIVE!")
    message(FATAL_ERROR "${dump}: the harvest's page is not live")
  endif()
endforeach()
