# Plays heart_press.txt and reads its dumps: no heart on the head-up
# display's counter before, none after a release too soon (and the held
# heart gone), one after the full hold.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
file(REMOVE "${OUT}/heart_press_before.json" "${OUT}/heart_press_early.json" "${OUT}/heart_press_after.json")
include(${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)

function(count_frames file frame out)
  if(NOT EXISTS "${OUT}/${file}")
    message(FATAL_ERROR "the script wrote no ${file}")
  endif()
  file(READ "${OUT}/${file}" json)
  string(REGEX MATCHALL "\"frame\":\"${frame}\"" hits "${json}")
  list(LENGTH hits n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

count_frames(heart_press_before.json "HUDHeart.png" before)
count_frames(heart_press_early.json "HUDHeart.png" early)
count_frames(heart_press_early.json "HeartFG.png" row)
count_frames(heart_press_after.json "HUDHeart.png" after)
if(NOT before EQUAL 0 OR NOT early EQUAL 0)
  message(FATAL_ERROR "hearts counted before the full hold: ${before} at the start, ${early} after the early release")
endif()
if(NOT row EQUAL 1)
  message(FATAL_ERROR "after the early release the heart row shows ${row} heart buttons, expected 1")
endif()
if(NOT after EQUAL 1)
  message(FATAL_ERROR "the counter shows ${after} collected hearts after the full hold, expected 1")
endif()
