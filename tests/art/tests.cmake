# Every picture, sheet, font and sound the code asks for is in the build's
# Resources folder (names still to be drawn are listed in tools/art_names.py),
# and the check itself catches the mistakes it is there for.
set(gf_art_check ${PROJECT_SOURCE_DIR}/tools/check_art_names.py)
set(gf_art_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/art)

add_test(NAME art.names_asked_for_are_drawn
  COMMAND ${Python3_EXECUTABLE} ${gf_art_check} --source ${PROJECT_SOURCE_DIR} --resources ${PROJECT_BINARY_DIR}/Resources)

# Each case reads its own name lists when it has them, else the shared ones.
function(gf_art_fixture case)
  set(names ${gf_art_fixtures}/names.py)
  if(EXISTS ${gf_art_fixtures}/${case}/names.py)
    set(names ${gf_art_fixtures}/${case}/names.py)
  endif()
  add_test(NAME art.fixture_${case}
    COMMAND ${Python3_EXECUTABLE} ${gf_art_check} --source ${gf_art_fixtures}/${case}
            --resources ${gf_art_fixtures}/Resources --names ${names} ${ARGN})
endfunction()
gf_art_fixture(good)
gf_art_fixture(missing --expect "^missing: \"Gone.png\" \\(asked for by Classes/Screen.cpp:1\\)")
gf_art_fixture(pattern --expect "^Classes/Screen.cpp:1: \"Hat_%02d.png\" is built from a pattern")
gf_art_fixture(stale --expect "^EXPECTED_MISSING: \"Sta\\*.png\" is no longer missing")
gf_art_fixture(sheet --expect "^missing: \"Rock.png\"")
