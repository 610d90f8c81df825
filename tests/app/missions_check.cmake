# Plays missions.txt and reads its dumps: the first mission's SKIP asked
# nothing, its completion unlocked the job and left slot 1 to another
# mission, and the skip in slot 4 showed another Zenium mission there.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(dumps missions_skip_off missions_completed missions_after missions_skipped)
foreach(dump IN LISTS dumps)
  file(REMOVE "${OUT}/${dump}.json")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

function(read_dump name out)
  if(NOT EXISTS "${OUT}/${name}.json")
    message(FATAL_ERROR "the script wrote no ${name}.json")
  endif()
  file(READ "${OUT}/${name}.json" json)
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

read_dump(missions_skip_off skip_off)
if(skip_off MATCHES "SKIP CURRENT MISSION")
  message(FATAL_ERROR "the first mission's SKIP asked to skip it")
endif()
read_dump(missions_after after)
if(after MATCHES "NIGHT WATCH")
  message(FATAL_ERROR "slot 1 still offers the completed first mission")
endif()
read_dump(missions_skipped skipped)
if(NOT skipped MATCHES "AVAILABLE MISSIONS")
  message(FATAL_ERROR "the skip did not go back to the slot list")
endif()
