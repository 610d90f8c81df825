# Drawn art, written into the build's Resources folder.

set(GF_ART_PYTHON ${GF_PIL_PYTHON})

# The game's sheets are many (see tools/art/catalogue.py), so a stamp stands
# for them; the demo's files are named so the tests can depend on them.
set(gf_art_outputs
  ${GF_RESOURCES_OUT}/demo_sheet.png
  ${GF_RESOURCES_OUT}/demo_sheet.plist
  ${GF_RESOURCES_OUT}/button.png
  ${GF_RESOURCES_OUT}/button_pressed.png
  ${GF_RESOURCES_OUT}/blank.png
  ${GF_RESOURCES_OUT}/fonts/digits.fnt
  ${GF_RESOURCES_OUT}/fonts/digits.png
  ${GF_RESOURCES_OUT}/art-manifest.txt
  ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/art.stamp)
file(GLOB gf_art_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/*.py)
file(GLOB gf_art_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/*.plist)
add_custom_command(OUTPUT ${gf_art_outputs}
  COMMAND ${GF_ART_PYTHON} ${PROJECT_SOURCE_DIR}/tools/gen_art.py --out ${GF_RESOURCES_OUT}
          --tables ${PROJECT_SOURCE_DIR}/Resources --stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/art.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_art.py ${gf_art_scripts} ${gf_art_tables}
  COMMENT "Drawing the game's sprite sheets")

add_custom_target(art ALL DEPENDS ${gf_art_outputs})
add_dependencies(resources art)
