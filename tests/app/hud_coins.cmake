# coins_in(DUMP OUT): the coins the head-up display shows in the dump
# ${OUT}/DUMP.json, its one label of digits and commas of four figures or
# more, into the variable OUT.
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
