# The desktop app run as players and CI run it: headless, from a script.
if(TARGET glimmerfolk)
  set(gf_app $<TARGET_FILE:glimmerfolk>)
  # Scripts not about the first-run tutorial start their new cities past it.
  set(gf_app_args --headless --resources ${PROJECT_BINARY_DIR}/Resources --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app-data
                  --tutorial-done)
  set(gf_app_env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

  add_test(NAME app.ScriptTapAndQuit
    COMMAND ${gf_app} ${gf_app_args} --script ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/tap_and_quit.txt)

  add_test(NAME app.BadScriptLineIsRefused
    COMMAND ${gf_app} ${gf_app_args} --script ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/bad_line.txt)
  set_tests_properties(app.BadScriptLineIsRefused PROPERTIES
    WILL_FAIL TRUE FAIL_REGULAR_EXPRESSION "AddressSanitizer|runtime error")
  add_test(NAME app.BadScriptLineNamesTheLine
    COMMAND ${gf_app} ${gf_app_args} --script ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/bad_line.txt)
  set_tests_properties(app.BadScriptLineNamesTheLine PROPERTIES
    PASS_REGULAR_EXPRESSION "bad_line.txt: line 2: unknown command \"jump\"")

  add_test(NAME app.MissingResourcesAreReported
    COMMAND ${gf_app} --headless --resources ${CMAKE_CURRENT_BINARY_DIR}/no-such-folder
            --script ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/tap_and_quit.txt)
  set_tests_properties(app.MissingResourcesAreReported PROPERTIES
    PASS_REGULAR_EXPRESSION "resource folder not found")

  add_test(NAME app.BadOptionIsReported COMMAND ${gf_app} --window huge)
  set_tests_properties(app.BadOptionIsReported PROPERTIES PASS_REGULAR_EXPRESSION "--window expects WIDTHxHEIGHT")

  # The scene commands on the demo: its button tapped by caption and by
  # picture, its counter checked, and a dump that is the tree as JSON.
  add_test(NAME app.ScriptSceneCommands
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app}
            "-DARGS=--demo|--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data|--script|${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/scene_commands.txt"
            -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/demo-tree.json -DCLASS=app::DemoScene
            -DNODE_CLASS=engine::MenuItemSprite -DNODE_TAG=10 "-DTEXT=TAPS: 2"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_dump.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The widget showcase opened from the demo, paged, asked and answered,
  # closed; its dump holds the question banner over the popup.
  add_test(NAME app.ScriptWidgetsShowcase
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app}
            "-DARGS=--demo|--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data|--script|${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/widgets_showcase.txt"
            -DDUMP=${CMAKE_CURRENT_BINARY_DIR}/widgets-tree.json -DCLASS=app::DemoScene
            -DNODE_CLASS=DropdownUI -DNODE_TAG=401 "-DTEXT=TAKE ITEM 27?"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_dump.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME app.ScriptMissingTextNamesTheLine
    COMMAND ${gf_app} --demo ${gf_app_args} --script ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts/missing_text.txt)
  set_tests_properties(app.ScriptMissingTextNamesTheLine PROPERTIES
    PASS_REGULAR_EXPRESSION "missing_text.txt: line 4: tap-text \"GOODBYE\": [^\n]*visible texts: [^\n]*\"HELLO\"")

  # The exit statuses the README promises: 0 for a clean quit, 2 for bad
  # options or scripts, 1 when a screenshot or dump cannot be written, 3
  # when the scene is not as the script expects.
  set(gf_app_exit_tests)
  function(gf_app_exit_test name status)
    list(JOIN ARGN "|" app_args)
    add_test(NAME app.ExitStatus.${name}
      COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=${status} "-DARGS=${app_args}"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(gf_app_exit_tests ${gf_app_exit_tests} app.ExitStatus.${name} PARENT_SCOPE)
  endfunction()
  set(gf_scripts ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts)
  gf_app_exit_test(CleanQuit 0 ${gf_app_args} --script ${gf_scripts}/tap_and_quit.txt)
  gf_app_exit_test(BadScriptLine 2 ${gf_app_args} --script ${gf_scripts}/bad_line.txt)
  gf_app_exit_test(BadOption 2 --window huge)
  gf_app_exit_test(UnknownOption 2 --no-such-option)
  gf_app_exit_test(HeadlessWithoutScript 2 ${gf_app_args})
  # A player's city takes the tutorial: skipping it is for scripts only.
  gf_app_exit_test(TutorialDoneWithoutScript 2 --resources ${PROJECT_BINARY_DIR}/Resources
                   --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app-data --tutorial-done)
  gf_app_exit_test(UnwritableScreenshot 1 ${gf_app_args} --script ${gf_scripts}/unwritable_screenshot.txt)
  gf_app_exit_test(FailedSceneCheck 3 --demo ${gf_app_args} --script ${gf_scripts}/missing_text.txt)

  # What the app must refuse or report, as a player meets it: each case its
  # exit status and the message that says why, on a folder of its own.
  # gf_app_case(name status [MESSAGE regex] ARGS args... [setup, see expect_exit.cmake])
  function(gf_app_case name status)
    cmake_parse_arguments(PARSE_ARGV 2 case "" "MESSAGE;FOLDERS;LINKS;WRITE;TEXT;REPEAT;FSIZE;ABSENT;KEPT_LINKS;FRESH"
                          "ARGS")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/app-cases/${name})
    file(MAKE_DIRECTORY ${dir})
    list(JOIN case_ARGS "|" app_args)
    set(defines -DAPP=${gf_app} -DEXPECT=${status} "-DARGS=${app_args}")
    foreach(key MESSAGE FOLDERS LINKS WRITE TEXT REPEAT FSIZE ABSENT KEPT_LINKS FRESH)
      if(DEFINED case_${key})
        list(APPEND defines "-D${key}=${case_${key}}")
      endif()
    endforeach()
    add_test(NAME app.Refuses.${name}
      COMMAND ${CMAKE_COMMAND} ${defines} -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
      WORKING_DIRECTORY ${dir})
    set_tests_properties(app.Refuses.${name} PROPERTIES ENVIRONMENT "${gf_app_env}")
  endfunction()
  set(gf_good_script ${gf_scripts}/tap_and_quit.txt)
  set(gf_demo_args --demo ${gf_app_args})

  # Options: only finite numbers in range; the clock's last second is the
  # end of the year 9999.
  foreach(bad nan inf -inf 1e309 1e300 -1 0x10 " 5" 253402300800)
    string(MAKE_C_IDENTIFIER "Clock_${bad}" id)
    gf_app_case(${id} 2 MESSAGE "--clock expects seconds since 1970"
                ARGS ${gf_demo_args} --clock ${bad} --script ${gf_good_script})
  endforeach()
  foreach(bad 18446744073709551616 1.5 -3 0x10)
    string(MAKE_C_IDENTIFIER "Seed_${bad}" id)
    gf_app_case(${id} 2 MESSAGE "--seed expects a whole number"
                ARGS ${gf_demo_args} --seed ${bad} --script ${gf_good_script})
  endforeach()
  gf_app_case(WindowTooLarge 2 MESSAGE "--window size out of range" ARGS ${gf_demo_args} --window 99999x960
              --script ${gf_good_script})
  # The edges themselves are taken.
  gf_app_case(ClockAndSeedAtTheirEdges 0 ARGS ${gf_demo_args} --clock 253402300799 --seed 18446744073709551615
              --script ${gf_good_script})

  # Script lines: each a number out of range or not finite, refused naming
  # the line before anything runs. "the time" of 1e300 would never end.
  foreach(case
      "TimeBeyondAWeek|1e300 quit|the time must lie between 0 and 604800"
      "TimeNan|nan quit|expected a number for the time"
      "TimeInfinite|inf quit|expected a number for the time"
      "TimeOverflows|1e309 quit|expected a number for the time"
      "TimeNegative|-1 quit|the time must not be negative"
      "TapBeyondAFloat|1 tap 1e39 240|X must lie between -320 and 640"
      "TapNan|1 tap 160 nan|expected a number for Y"
      "TapFarOffTheScreen|1 tap 160 5000|Y must lie between -480 and 960"
      "DragEndless|1 drag 10 10 20 20 1e300|DURATION must lie between 0 and 604800"
      "DragInfinite|1 drag 10 10 inf 20 1|expected a number for X2"
      "PinchToNothing|1 pinch 160 240 1e-30 1|SCALE must lie between 0.05 and 20"
      "PinchInfinite|1 pinch 160 240 inf 1|expected a number for SCALE"
      "PinchHexCentre|1 pinch 0x10 240 2 1|expected a number for CX")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 id)
    list(GET case 1 line)
    list(GET case 2 says)
    gf_app_case(Line${id} 2 MESSAGE "bad.txt: line 2: ${says}" WRITE bad.txt TEXT "0.5 tap 160 100\n${line}"
                ARGS ${gf_demo_args} --script bad.txt)
  endforeach()

  # Script files: only a regular file of at most 4 MiB is read.
  gf_app_case(ScriptIsDevZero 2 MESSAGE "/dev/zero: the script is not a regular file"
              ARGS ${gf_demo_args} --script /dev/zero)
  gf_app_case(ScriptIsAFolder 2 MESSAGE "the script is a folder, not a file" FOLDERS folder.txt
              ARGS ${gf_demo_args} --script folder.txt)
  gf_app_case(ScriptTooLarge 2 MESSAGE "big.txt: the script is larger than 4 MiB" WRITE big.txt
              TEXT "# a comment line that pads the script out to more than the limit, 100 bytes long.........."
              REPEAT 50000 ARGS ${gf_demo_args} --script big.txt)

  # Screenshots and dumps are written whole or not at all: a full disk or
  # a target that is no file gives status 1 and leaves no part behind.
  gf_app_case(ScreenshotOnAFullDisk 1 MESSAGE "cannot write screenshot shot.png" FSIZE 16
              WRITE shot.txt TEXT "0.5 screenshot shot.png" ABSENT "shot.png|shot.png.tmp"
              ARGS ${gf_demo_args} --script shot.txt)
  gf_app_case(DumpOnAFullDisk 1 MESSAGE "could not write dump tree.json" FSIZE 2
              WRITE dump.txt TEXT "0.5 dump tree.json" ABSENT "tree.json|tree.json.tmp"
              ARGS ${gf_demo_args} --script dump.txt)
  gf_app_case(ScreenshotOverALinkToDevFull 1 MESSAGE "cannot write screenshot shot.png" LINKS "/dev/full>shot.png"
              WRITE shot.txt TEXT "0.5 screenshot shot.png" KEPT_LINKS shot.png ABSENT shot.png.tmp
              ARGS ${gf_demo_args} --script shot.txt)
  gf_app_case(DumpOverALinkToDevFull 1 MESSAGE "could not write dump tree.json" LINKS "/dev/full>tree.json"
              WRITE dump.txt TEXT "0.5 dump tree.json" KEPT_LINKS tree.json ABSENT tree.json.tmp
              ARGS ${gf_demo_args} --script dump.txt)

  # A quit whose save fails says so and exits 4. The saves fail because a
  # folder holds the place of the save's temporary file, which stops root
  # as well as anyone.
  foreach(road QuitWithFailingSaves CloseWithFailingSaves)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" file ${road})
    string(TOLOWER ${file} file)
    set(data ${CMAKE_CURRENT_BINARY_DIR}/app-cases/${road}/data)
    gf_app_case(${road} 4 MESSAGE "the city could not be saved on quitting" FRESH ${data}
                FOLDERS ${data}/SharedData.plist.tmp/kept
                ARGS --headless --tutorial-done --resources ${PROJECT_BINARY_DIR}/Resources --data-dir ${data}
                     --clock 1773489600 --seed 7 --script ${gf_scripts}/${file}.txt)
  endforeach()

  # A road a player takes through a new city (fresh data, fixed clock and
  # seed), run from its script: it must end with a clean quit.
  function(gf_app_road name data script)
    add_test(NAME app.${name}
      COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/${data}
              "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/${data}|--clock|1773489600|--seed|7|--script|${script}"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(app.${name} PROPERTIES ENVIRONMENT "${gf_app_env}")
  endfunction()
  # The first-run tutorial as a first-time player takes it, without
  # --tutorial-done: NEW GAME to the mine's completion and a quit, the next
  # start going on from that box to the end, and the start after it offering
  # CONTINUE on a city that takes every tap. One data folder, in turn.
  set(gf_tutorial_data ${CMAKE_CURRENT_BINARY_DIR}/app-data-tutorial)
  set(gf_tutorial_steps tutorial tutorial_resume tutorial_after)
  set(gf_tutorial_clock 1773489600)
  set(gf_tutorial_previous "")
  foreach(part IN LISTS gf_tutorial_steps)
    set(fresh "")
    if(part STREQUAL "tutorial")
      set(fresh -DFRESH=${gf_tutorial_data})
    endif()
    add_test(NAME app.Script.${part}
      COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 ${fresh}
              "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${gf_tutorial_data}|--clock|${gf_tutorial_clock}|--seed|7|--script|${gf_scripts}/${part}.txt"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(app.Script.${part} PROPERTIES ENVIRONMENT "${gf_app_env}" FIXTURES_SETUP app-tutorial-${part})
    if(gf_tutorial_previous)
      set_tests_properties(app.Script.${part} PROPERTIES FIXTURES_REQUIRED app-tutorial-${gf_tutorial_previous})
    endif()
    set(gf_tutorial_previous ${part})
    math(EXPR gf_tutorial_clock "${gf_tutorial_clock} + 100")
  endforeach()

  # The building road, from an empty cell through BUILD and the catalogue to
  # a house's confirmation, and back.
  gf_app_road(ScriptBuildRoad app-data-build ${gf_scripts}/build_road.txt)
  # A building's placement: its banner with the first preview, YES builds,
  # the back key answers the banner NO.
  gf_app_road(ScriptPlacementRoad app-data-placement ${gf_scripts}/placement_road.txt)
  # The language picker answered by the back key, as by its CANCEL.
  gf_app_road(ScriptLanguageBack app-data-language-back ${gf_scripts}/language_back.txt)
  # The hints: a vacant row of the town hall to its hint and back, then the
  # help button to the due page and the next.
  gf_app_road(ScriptHintsRoad app-data-hints ${gf_scripts}/hints_road.txt)
  # A new city made busier: three cottages placed and built, the site and
  # the streets shot.
  gf_app_road(ScriptThreeCottages app-data-cottages ${gf_scripts}/three_cottages.txt)
  # The news bar tells of a cottage once it is built.
  gf_app_road(ScriptNewsAfterBuilding app-data-news ${gf_scripts}/news_after_building.txt)
  # Away and back while the first run's terms are up: they are asked again.
  gf_app_road(ScriptTermsAfterForeground app-data-terms ${gf_scripts}/terms_after_foreground.txt)
  # Away and back while the Town Hall's "SPEND 5u?" is down: the question
  # goes with the old city and a tap where it stood answers nothing.
  gf_app_road(ScriptQuestionAfterForeground app-data-question ${gf_scripts}/question_after_foreground.txt)
  # Away and back twice, the second return during the first cross-fade: the
  # first loading screen goes, and the city that follows answers taps.
  gf_app_road(ScriptAwayTwice app-data-away-twice ${gf_scripts}/away_twice.txt)
  # Away and back during the cross-fade into the busy city, then a
  # workplace's page with its countdown open when the next return reloads
  # the save: the city cut short went with its fade, so no page of it ticks
  # on into the cells the reload frees.
  # An achievement reached by play (the credits opened) and read in its
  # gallery, its card's reward collected.
  add_test(NAME app.ScriptAchievementGallery
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-achievements
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-achievements|achievements"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-achievements|--clock|1773489600|--seed|7|--script|${gf_scripts}/achievement_gallery.txt"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptAchievementGallery PROPERTIES ENVIRONMENT "${gf_app_env}")
  add_test(NAME app.ScriptPageTimerAfterReload
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-page-timer
            "-DMAKE=$<TARGET_FILE:make_busy_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-page-timer"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-page-timer|--clock|1773489600|--seed|7|--script|${gf_scripts}/page_timer_after_reload.txt"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptPageTimerAfterReload PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The busy city's first heart held on its cottage's page: let go too soon
  # it counts nothing, held full it is collected and the counter shows it.
  add_test(NAME app.ScriptHeartPress
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-heart-press
            "-DMAKE=$<TARGET_FILE:make_busy_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-heart-press"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-heart-press|--clock|1773489600|--seed|7|--script|${gf_scripts}/heart_press.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/heart_press_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptHeartPress PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The casino's coin spin waiting out its four hours, then offered again
  # and refused for want of coins; an arcade play paid, its prize card, and
  # a second refused: the dumps show what each step spent
  # (spins_check.cmake).
  add_test(NAME app.ScriptSpins
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-spins
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-spins|spins"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-spins|--clock|1773489600|--seed|7|--script|${gf_scripts}/spins.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/spins_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptSpins PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The special pages from the city: an announcement, the support address,
  # the rounding switch turned on and off on the head-up display's coins,
  # and the advertising and telephone panels without their later screens.
  add_test(NAME app.ScriptSpecialPages
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-special-pages
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-special-pages"
            "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-special-pages|--clock|1773489600|--seed|7|--script|${gf_scripts}/special_pages.txt"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptSpecialPages PROPERTIES ENVIRONMENT "${gf_app_env}")
  # Two land levels bought from the head-up display's land button, each
  # celebrated with its packet and reward page, and a third refused for want
  # of coins: the dumps show what each step spent (levelup_check.cmake).
  add_test(NAME app.ScriptLevelUp
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-levelup
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-levelup|levelup"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-levelup|--clock|1773489600|--seed|7|--script|${gf_scripts}/levelup.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR} -DPRICE=122000
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/levelup_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptLevelUp PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The casino's coin spin paid, its packet slid open and its prize card
  # paying the millions it shows; then cooling down (casino_check.cmake).
  add_test(NAME app.ScriptCasinoSpin
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-casino
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-casino|casino"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-casino|--clock|1773489600|--seed|7|--script|${gf_scripts}/casino_spin.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/casino_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptCasinoSpin PROPERTIES ENVIRONMENT "${gf_app_env}")
  # Mission control: the first mission shown without SKIP, its Zenium cell
  # met and the mission completed, and a skip in the Zenium slot
  # (missions_check.cmake).
  add_test(NAME app.ScriptMissions
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-missions
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-missions|missions"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-missions|--clock|1773489600|--seed|7|--script|${gf_scripts}/missions.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/missions_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptMissions PROPERTIES ENVIRONMENT "${gf_app_env}")
  # A decor mission completed, its reward card closed and the decor placed
  # through the placement banner (mission_structure_check.cmake).
  add_test(NAME app.ScriptMissionStructure
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-mission-structure
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-mission-structure|missions"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-mission-structure|--clock|1773489600|--seed|7|--script|${gf_scripts}/mission_structure.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/mission_structure_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptMissionStructure PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The altar: a clone sent there from its page, a mutation paid, one refused
  # for want of Muzenium and one at the top level, and the save read back
  # (altar_check.cmake).
  add_test(NAME app.ScriptAltar
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-altar
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-altar|altar"
            "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-altar|--clock|1773489600|--seed|7|--script|${gf_scripts}/altar.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR} -DPYTHON=${Python3_EXECUTABLE}
            -DHEADER=${PROJECT_SOURCE_DIR}/Classes/state/SharedData.h
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/altar_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptAltar PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The shop from the head-up display: an exchange paid and one refused for
  # want of Zenium; a growth bubble's card counting down and closing itself
  # when the event ends (shop_check.cmake).
  add_test(NAME app.ScriptShop
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-shop
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-shop|events"
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-shop|--clock|1773489600|--seed|7|--script|${gf_scripts}/shop.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/shop_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptShop PROPERTIES ENVIRONMENT "${gf_app_env}")
  # A raised harvest bought on its page and counting down, the observatory's
  # background switched, and the harvest still running an hour later after
  # a restart (boosts_check.cmake). Local time is UTC, so the remaining
  # time to midnight is the same on every machine.
  add_test(NAME app.ScriptBoosts
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DRESOURCES=${PROJECT_BINARY_DIR}/Resources
            -DDATA=${CMAKE_CURRENT_BINARY_DIR}/app-data-boosts -DSCRIPTS=${gf_scripts}
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-boosts|boosts"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/boosts_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptBoosts PROPERTIES ENVIRONMENT "${gf_app_env};TZ=UTC")
  # The hotel: a guest back to work from the guest list, checked in again
  # from its workplace's page and back once more; the save read back
  # (hotel_check.cmake, hotel_save.py).
  add_test(NAME app.ScriptHotel
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-hotel
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-hotel|hotel"
            "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-hotel|--clock|1773489600|--seed|7|--script|${gf_scripts}/hotel.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR} -DPYTHON=${Python3_EXECUTABLE}
            -DREADER=${CMAKE_CURRENT_SOURCE_DIR}/app/hotel_save.py
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/hotel_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptHotel PROPERTIES ENVIRONMENT "${gf_app_env}")

  # The trading road: a tree's page counting down to the harvest's reset
  # and its DELETE answered No, the trading post's and the mine's pages; then
  # the tree's page open at local midnight closing itself (trading_check.cmake).
  add_test(NAME app.ScriptTrading
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-trading
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-trading|trading"
            "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-trading|--clock|1773489600|--seed|7|--script|${gf_scripts}/trading.txt"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME app.ScriptTradingMidnight
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-trading-midnight
            "-DMAKE=$<TARGET_FILE:make_readability_city>|${PROJECT_BINARY_DIR}/Resources|${CMAKE_CURRENT_BINARY_DIR}/app-data-trading-midnight|trading"
            "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-trading-midnight|--clock|1773532780|--seed|7|--script|${gf_scripts}/trading_midnight.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/trading_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptTrading app.ScriptTradingMidnight PROPERTIES ENVIRONMENT "${gf_app_env}")
  # The settings screen from the Town Hall: every switch tapped, and a
  # restart showing them as they were left (settings_check.cmake).
  add_test(NAME app.ScriptSettings
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-settings
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-settings|--clock|1773489600|--seed|7|--script|${gf_scripts}/settings.txt"
            -DRESTART_SCRIPT=${gf_scripts}/settings_restart.txt
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/settings_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptSettings PROPERTIES ENVIRONMENT "${gf_app_env}")
  # Clones walking a new city's roads a minute after its start (walkers_check.cmake).
  add_test(NAME app.ScriptWalkers
    COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/app-data-walkers
            "-DARGS=--headless|--tutorial-done|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/app-data-walkers|--clock|1773489600|--seed|7|--script|${gf_scripts}/walkers.txt"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/app/walkers_check.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(app.ScriptWalkers PROPERTIES ENVIRONMENT "${gf_app_env}")

  set_tests_properties(app.ScriptTapAndQuit app.BadScriptLineIsRefused app.BadScriptLineNamesTheLine
                       app.ScriptSceneCommands app.ScriptWidgetsShowcase app.ScriptMissingTextNamesTheLine
                       app.MissingResourcesAreReported app.BadOptionIsReported ${gf_app_exit_tests}
                       PROPERTIES ENVIRONMENT "${gf_app_env}")
endif()

# The cloud road against the real game server: a new account saves its
# city, a fresh data folder logs in and gets it back.
# The server is declared after the tests; its file is found at generation.
if(TARGET glimmerfolk)
  add_test(NAME app.CloudRoundTrip
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/app/cloud_roundtrip.py
            $<TARGET_FILE:glimmerfolk> $<TARGET_FILE:glimmerfolk-server> ${PROJECT_BINARY_DIR}/Resources
            ${CMAKE_CURRENT_SOURCE_DIR}/app/scripts ${CMAKE_CURRENT_BINARY_DIR}/cloud-roundtrip)
  set_tests_properties(app.CloudRoundTrip PROPERTIES TIMEOUT 600 COST 60)
endif()
