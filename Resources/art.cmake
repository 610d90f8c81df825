# Drawn art, written into the build's Resources folder.

# The art generator needs PIL from the distribution's python3-pil, which only
# the distribution's own interpreter sees; a different python3 found first on
# PATH (a version manager's, say) would not have it.
set(GF_ART_PYTHON ${Python3_EXECUTABLE})
execute_process(COMMAND ${GF_ART_PYTHON} -c "import PIL" RESULT_VARIABLE gf_pil_missing OUTPUT_QUIET ERROR_QUIET)
if(gf_pil_missing)
  find_program(GF_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(GF_SYSTEM_PYTHON3)
    set(GF_ART_PYTHON ${GF_SYSTEM_PYTHON3})
  endif()
endif()

set(gf_art_outputs
  ${GF_RESOURCES_OUT}/demo_sheet.png
  ${GF_RESOURCES_OUT}/demo_sheet.plist
  ${GF_RESOURCES_OUT}/button.png
  ${GF_RESOURCES_OUT}/button_pressed.png
  ${GF_RESOURCES_OUT}/blank.png
  ${GF_RESOURCES_OUT}/fonts/digits.fnt
  ${GF_RESOURCES_OUT}/fonts/digits.png)
add_custom_command(OUTPUT ${gf_art_outputs}
  COMMAND ${GF_ART_PYTHON} ${PROJECT_SOURCE_DIR}/tools/gen_art.py --out ${GF_RESOURCES_OUT}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_art.py
  COMMENT "Drawing the demo sprite sheet")

add_custom_target(art ALL DEPENDS ${gf_art_outputs})
add_dependencies(resources art)
