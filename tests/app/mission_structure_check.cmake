# Plays mission_structure.txt and reads its dumps: the decor the mission
# paid was previewed under the placement banner, then placed once confirmed,
# the banner gone.
# -DAPP=<executable> -DARGS=<arguments separated by |> -DOUT=<folder the dumps are written to>
# -DMAKE=<the city's maker and its arguments separated by |> -DFRESH=<data folder emptied first>
set(EXPECT 0)
set(dumps mission_structure_preview mission_structure_placed)
include(${CMAKE_CURRENT_LIST_DIR}/play_and_read_dumps.cmake)
if(NOT mission_structure_preview MATCHES "CONFIRM BUILD LOCATION")
  message(FATAL_ERROR "the reward's placement banner did not show")
endif()
if(NOT mission_structure_preview MATCHES "\"AstroglassFountain.png\"")
  message(FATAL_ERROR "the decor was not previewed on the map")
endif()
if(mission_structure_placed MATCHES "CONFIRM BUILD LOCATION")
  message(FATAL_ERROR "the placement banner stayed after Yes")
endif()
if(NOT mission_structure_placed MATCHES "\"AstroglassFountain.png\"")
  message(FATAL_ERROR "the decor is not on the map after Yes")
endif()
