# The desktop app run as players and CI run it: headless, from a script.
if(TARGET glimmerfolk)
  set(gf_app $<TARGET_FILE:glimmerfolk>)
  set(gf_app_args --headless --resources ${PROJECT_BINARY_DIR}/Resources --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app-data)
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
  gf_app_exit_test(UnwritableScreenshot 1 ${gf_app_args} --script ${gf_scripts}/unwritable_screenshot.txt)
  gf_app_exit_test(FailedSceneCheck 3 --demo ${gf_app_args} --script ${gf_scripts}/missing_text.txt)

  # A road a player takes through a new city (fresh data, fixed clock and
  # seed), run from its script: it must end with a clean quit.
  function(gf_app_road name data script)
    add_test(NAME app.${name}
      COMMAND ${CMAKE_COMMAND} -DAPP=${gf_app} -DEXPECT=0 -DFRESH=${CMAKE_CURRENT_BINARY_DIR}/${data}
              "-DARGS=--headless|--resources|${PROJECT_BINARY_DIR}/Resources|--data-dir|${CMAKE_CURRENT_BINARY_DIR}/${data}|--clock|1773489600|--seed|7|--script|${script}"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/app/expect_exit.cmake
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(app.${name} PROPERTIES ENVIRONMENT "${gf_app_env}")
  endfunction()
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
  # Away and back while the first run's terms are up: they are asked again.
  gf_app_road(ScriptTermsAfterForeground app-data-terms ${gf_scripts}/terms_after_foreground.txt)
  # Away and back while the Town Hall's "SPEND 5u?" is down: the question
  # goes with the old city and a tap where it stood answers nothing.
  gf_app_road(ScriptQuestionAfterForeground app-data-question ${gf_scripts}/question_after_foreground.txt)
  # Away and back twice, the second return during the first cross-fade: the
  # first loading screen goes, and the city that follows answers taps.
  gf_app_road(ScriptAwayTwice app-data-away-twice ${gf_scripts}/away_twice.txt)

  set_tests_properties(app.ScriptTapAndQuit app.BadScriptLineIsRefused app.BadScriptLineNamesTheLine
                       app.ScriptSceneCommands app.ScriptWidgetsShowcase app.ScriptMissingTextNamesTheLine
                       app.MissingResourcesAreReported app.BadOptionIsReported ${gf_app_exit_tests}
                       PROPERTIES ENVIRONMENT "${gf_app_env}")
endif()
