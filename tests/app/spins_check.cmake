# Plays spins.txt and reads its dumps for the head-up display's coins: the
# refused casino spin spends nothing, the paid arcade play spends its price,
# the refused second play spends nothing more.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(dumps spins_cooling spins_casino_refused spins_arcade_paid spins_arcade_refused)
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/hud_coins.cmake)

coins_in(spins_cooling cooling)
coins_in(spins_casino_refused casino_refused)
coins_in(spins_arcade_paid arcade_paid)
coins_in(spins_arcade_refused arcade_refused)
if(NOT casino_refused EQUAL cooling)
  message(FATAL_ERROR "the refused casino spin spent coins: ${cooling} before, ${casino_refused} after")
endif()
math(EXPR spent "${casino_refused} - ${arcade_paid}")
math(EXPR price "${casino_refused} * 2 / 3")
if(NOT spent EQUAL price)
  message(FATAL_ERROR "the paid arcade play spent ${spent} coins, its price is ${price}")
endif()
if(NOT arcade_refused EQUAL arcade_paid)
  message(FATAL_ERROR "the refused arcade play spent coins: ${arcade_paid} before, ${arcade_refused} after")
endif()
