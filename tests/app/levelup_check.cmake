# Plays levelup.txt and reads its dumps for the head-up display's coins: the
# first level bought spends its price, the refused third spends nothing.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
# -DPRICE=<the coin price of level 9>
set(EXPECT 0)
set(DUMPS levelup_before levelup_bought levelup_second levelup_refused)
include(${CMAKE_CURRENT_LIST_DIR}/hud_coins.cmake)

coins_in(levelup_before before)
coins_in(levelup_bought bought)
coins_in(levelup_second second)
coins_in(levelup_refused refused)
math(EXPR spent "${before} - ${bought}")
if(NOT spent EQUAL PRICE)
  message(FATAL_ERROR "level 9 spent ${spent} coins, its price is ${PRICE}")
endif()
if(NOT second LESS bought)
  message(FATAL_ERROR "level 10 spent nothing: ${bought} before, ${second} after")
endif()
if(NOT refused EQUAL second)
  message(FATAL_ERROR "the refused level spent coins: ${second} before, ${refused} after")
endif()
