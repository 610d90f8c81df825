# The readability check: the checker's own tests on made-up frames, and
# every road script played on the app with each screen it pictures checked.
# A new screen is checked by a `check NAME` step in a road; a new road is a
# script in roads/ and a line below. Failures still being mended are listed
# in known_failures.txt, which may only shrink.
set(gf_readability ${CMAKE_CURRENT_LIST_DIR})
set(gf_checker ${PROJECT_SOURCE_DIR}/tools/check_readability.py)

set(gf_pil_python ${GF_PIL_PYTHON})

add_test(NAME readability.Checker COMMAND ${gf_pil_python} ${gf_readability}/check_readability_test.py)

if(TARGET glimmerfolk AND TARGET game)
  add_executable(make_readability_city ${gf_readability}/MakeCity.cpp)
  target_link_libraries(make_readability_city PRIVATE game gf_warnings)
  target_include_directories(make_readability_city PRIVATE ${PROJECT_SOURCE_DIR}/tools)

  # A road on a new city, or with CITY on the city make_readability_city
  # writes (with CITY_KIND, the kind of it its extra argument names). A new
  # city starts past the first-run tutorial, but with TUTORIAL.
  function(gf_readability_road name)
    cmake_parse_arguments(ARG "CITY;TUTORIAL" "CITY_KIND" "SPOIL" ${ARGN})
    set(make_city -DTRAINED=--tutorial-done)
    if(ARG_TUTORIAL)
      set(make_city "")
    endif()
    if(ARG_CITY)
      list(APPEND make_city -DMAKE_CITY=$<TARGET_FILE:make_readability_city>)
    endif()
    if(ARG_CITY_KIND)
      list(APPEND make_city -DCITY_KIND=${ARG_CITY_KIND})
    endif()
    if(ARG_SPOIL)
      list(JOIN ARG_SPOIL "|" spoil)
      list(APPEND make_city "-DSPOIL=${spoil}")
    endif()
    add_test(NAME readability.Road.${name}
      COMMAND ${CMAKE_COMMAND} -DAPP=$<TARGET_FILE:glimmerfolk> -DRESOURCES=${PROJECT_BINARY_DIR}/Resources
              -DROAD=${gf_readability}/roads/${name}.txt -DNAME=${name}
              -DOUT=${CMAKE_CURRENT_BINARY_DIR}/readability/${name} ${make_city}
              -DPYTHON=${gf_pil_python} -DCHECKER=${gf_checker} -DKNOWN=${gf_readability}/known_failures.txt
              -P ${gf_readability}/run_road.cmake)
    set_tests_properties(readability.Road.${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
  endfunction()

  gf_readability_road(first_run)
  gf_readability_road(tutorial TUTORIAL)
  gf_readability_road(build)
  gf_readability_road(city_popups)
  gf_readability_road(splice)
  gf_readability_road(special CITY)
  gf_readability_road(hearts CITY)
  gf_readability_road(animals CITY)
  gf_readability_road(news CITY)
  gf_readability_road(special_pages CITY)
  gf_readability_road(seasons CITY CITY_KIND winter)
  gf_readability_road(trading CITY CITY_KIND trading)
  # Hearts: a delivery waiting, and a heart over a home at work.
  add_executable(make_heart_city ${gf_readability}/HeartCity.cpp)
  target_link_libraries(make_heart_city PRIVATE game gf_warnings)
  target_include_directories(make_heart_city PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  add_test(NAME readability.Road.heart_delivery
    COMMAND ${CMAKE_COMMAND} -DAPP=$<TARGET_FILE:glimmerfolk> -DRESOURCES=${PROJECT_BINARY_DIR}/Resources
            -DROAD=${gf_readability}/roads/heart_delivery.txt -DNAME=heart_delivery -DOUT=${CMAKE_CURRENT_BINARY_DIR}/readability/heart_delivery
            -DMAKE_CITY=$<TARGET_FILE:make_heart_city>
            -DPYTHON=${gf_pil_python} -DCHECKER=${gf_checker} -DKNOWN=${gf_readability}/known_failures.txt
            -P ${gf_readability}/run_road.cmake)
  set_tests_properties(readability.Road.heart_delivery PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
  # The made city's save and daily copy both unreadable.
  gf_readability_road(unreadable_save CITY SPOIL SharedData.plist GlimmerfolkBak)
  gf_readability_road(special_genes CITY CITY_KIND genes)
  # The arcade and the casino: a free play and its prize, the casino page and its loot table.
  gf_readability_road(spins CITY)
  gf_readability_road(achievements CITY CITY_KIND achievements)
  # The land level-ups: the expansion, the celebration, the packet and the reward pages.
  gf_readability_road(levelup CITY CITY_KIND levelup)
  # The casino's coin spin paid: its question, the wheel, the packet, the prize card.
  gf_readability_road(casino CITY CITY_KIND casino)
  # Mission control: its slots and the first mission's page.
  gf_readability_road(missions CITY CITY_KIND missions)
  # The shop from the head-up display, an exchange and a refusal, and an event card from its icon.
  gf_readability_road(shop CITY CITY_KIND events)
  # The boost and offer pages: workaholic, production, land for Zenium, mine, observatory, formula, harvest, event timer.
  gf_readability_road(boosts CITY CITY_KIND boosts)
  # The altar: its empty page, a clone sent there, a mutation and a refusal.
  gf_readability_road(altar CITY CITY_KIND altar)
  # The hotel's page, its guest list with the narrator and a guest's page.
  gf_readability_road(hotel CITY CITY_KIND hotel)
  # The settings screen from the Town Hall, its language picker and the notice of a choice.
  gf_readability_road(settings)
endif()
