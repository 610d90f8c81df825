# The game in a real window on a virtual X display, as a desktop player
# first meets it: the logos, the terms, the language, NEW GAME, the city, a
# minimise and a restore, and a quit (see run_window_test.py).
if(TARGET glimmerfolk)
  add_test(NAME window.FirstRunInARealWindow
    COMMAND ${GF_PIL_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/window/run_window_test.py
            --app $<TARGET_FILE:glimmerfolk> --resources ${PROJECT_BINARY_DIR}/Resources
            --script ${CMAKE_CURRENT_SOURCE_DIR}/window/first_run.txt
            --work ${CMAKE_CURRENT_BINARY_DIR}/window-first-run)
  # Real time: the script runs for about a minute of play.
  set_tests_properties(window.FirstRunInARealWindow PROPERTIES TIMEOUT 300 COST 5000)
endif()
