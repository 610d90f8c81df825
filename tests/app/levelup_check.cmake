# Plays levelup.txt and reads its dumps for the head-up display's coins: the
# first level bought spends its price, the refused third spends nothing.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
# -DPRICE=<the coin price of level 9>
set(EXPECT 0)
set(dumps levelup_before levelup_bought levelup_second levelup_refused)
foreach(dump IN LISTS dumps)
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
  string(REGEX MATCH "\"text\":\"[0-9]+,[0-9][0-9][0-9](,[0-9][0-9][0-9])?\"" hit "${json}")
  if(NOT hit)
    message(FATAL_ERROR "${file}.json shows no coins")
  endif()
  string(REGEX REPLACE "[^0-9]" "" digits "${hit}")
  set(${out} ${digits} PARENT_SCOPE)
endfunction()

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
