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

  set_tests_properties(app.ScriptTapAndQuit app.BadScriptLineIsRefused app.BadScriptLineNamesTheLine
                       app.MissingResourcesAreReported app.BadOptionIsReported
                       PROPERTIES ENVIRONMENT "${gf_app_env}")
endif()
