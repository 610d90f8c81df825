# Sound effects and music loops, synthesised into the build's Resources folder
# by tools/gen_sounds.py. With Debian's lame they are MP3 data; without it the
# same names hold WAV data, which the audio backend plays just as well.

execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_sounds.py --list
  OUTPUT_VARIABLE gf_sound_names OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gf_sound_list_failed)
if(gf_sound_list_failed)
  message(FATAL_ERROR "tools/gen_sounds.py --list failed")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_sounds.py)
string(REPLACE "\n" ";" gf_sound_names "${gf_sound_names}")

find_program(GF_LAME lame)
if(GF_LAME)
  set(gf_sound_encoder --lame ${GF_LAME})
else()
  message(WARNING "lame is not installed: sounds are written as WAV data under their names")
  set(gf_sound_encoder --wav)
endif()

set(gf_sound_outputs)
foreach(name IN LISTS gf_sound_names)
  list(APPEND gf_sound_outputs "${GF_RESOURCES_OUT}/${name}")
endforeach()
add_custom_command(OUTPUT ${gf_sound_outputs}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_sounds.py --out ${GF_RESOURCES_OUT} ${gf_sound_encoder}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_sounds.py
  COMMENT "Synthesising sound effects and music")
add_custom_target(sounds ALL DEPENDS ${gf_sound_outputs})
add_dependencies(resources sounds)
