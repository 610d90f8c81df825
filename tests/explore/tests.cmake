# The random player on the sanitizer build: seeds x steps of play that reads
# the scene and taps what it shows, goes away and back, lets hours pass; each
# run must end without a sanitizer report or crash, with a save that, read
# in a fresh process, holds the city the game showed at its end. Seeds of
# 8n + 1 and 8n + 5 play the busy city of the README's picture (clones, a
# site going up), seeds of 8n a first run (terms, language, a new city) that
# then goes straight into the splicing lab, which blind play seldom finds,
# and seeds of 8n + 2, 3, 4, 6 and 7 each play the next prelude of
# preludes.txt (a few right taps to a screen blind play seldom finds, on the
# city the prelude names; two of them are blind play, on a first run and on
# the readability roads' city, every special page) before the random player
# takes over. The seeds are split over a
# few tests so they run side by side. Seeds that still crash are listed in
# known_crashes.txt, which may only shrink.
set(GF_EXPLORE_FIRST_SEED 1 CACHE STRING "The first seed the random-play tests run")
set(GF_EXPLORE_SEEDS 40 CACHE STRING "How many seeds the random-play tests run")
set(GF_EXPLORE_STEPS 500 CACHE STRING "Steps of each random-play run")
set(GF_EXPLORE_GROUPS 4 CACHE STRING "Random-play tests the seeds are split over")

if(TARGET glimmerfolk AND TARGET app_lib)
  add_executable(explore_check ${CMAKE_CURRENT_LIST_DIR}/ExploreCheck.cpp)
  target_link_libraries(explore_check PRIVATE app_lib gf_warnings)

  math(EXPR gf_explore_last "${GF_EXPLORE_FIRST_SEED} + ${GF_EXPLORE_SEEDS} - 1")
  math(EXPR gf_explore_per_group "(${GF_EXPLORE_SEEDS} + ${GF_EXPLORE_GROUPS} - 1) / ${GF_EXPLORE_GROUPS}")
  set(gf_explore_from ${GF_EXPLORE_FIRST_SEED})
  while(gf_explore_from LESS_EQUAL gf_explore_last)
    math(EXPR gf_explore_to "${gf_explore_from} + ${gf_explore_per_group} - 1")
    if(gf_explore_to GREATER gf_explore_last)
      set(gf_explore_to ${gf_explore_last})
    endif()
    add_test(NAME explore.Seeds.${gf_explore_from}-${gf_explore_to}
      COMMAND ${CMAKE_COMMAND} -DAPP=$<TARGET_FILE:glimmerfolk> -DCHECK=$<TARGET_FILE:explore_check>
              -DMAKE_CITY=$<TARGET_FILE:make_readability_city> -DBUSY_CITY=$<TARGET_FILE:make_busy_city>
              -DHEART_CITY=$<TARGET_FILE:make_heart_city>
              -DRESOURCES=${PROJECT_BINARY_DIR}/Resources
              -DFROM=${gf_explore_from} -DTO=${gf_explore_to} -DSTEPS=${GF_EXPLORE_STEPS}
              -DOUT=${CMAKE_CURRENT_BINARY_DIR}/explore -DKNOWN=${CMAKE_CURRENT_LIST_DIR}/known_crashes.txt
              -DLAB_PRELUDE=${CMAKE_CURRENT_LIST_DIR}/lab_prelude.txt
              -DPRELUDES=${CMAKE_CURRENT_LIST_DIR}/preludes.txt
              -P ${CMAKE_CURRENT_LIST_DIR}/run_explore.cmake)
    set_tests_properties(explore.Seeds.${gf_explore_from}-${gf_explore_to} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 900
      # The longest tests of the suite: started first, so the rest fill the cores beside them.
      COST 10000)
    math(EXPR gf_explore_from "${gf_explore_to} + 1")
  endwhile()
endif()
