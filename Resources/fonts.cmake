# The game font: GNU Unifont from Debian's fonts-unifont, a pixel font that
# covers Latin, Cyrillic, CJK and Hangul, which the catalogues need. It is
# served as "fonts/04b03.ttf", the name the game asks for; the system names
# ("Helvetica", "Arial", the default) resolve to the same file in the text
# renderer. Copied at build time, never committed.
find_file(GF_GAME_FONT unifont.otf PATHS /usr/share/fonts/opentype/unifont NO_DEFAULT_PATH)
if(GF_GAME_FONT)
  add_custom_command(OUTPUT ${GF_RESOURCES_OUT}/fonts/04b03.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GF_RESOURCES_OUT}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GF_GAME_FONT} ${GF_RESOURCES_OUT}/fonts/04b03.ttf
    DEPENDS ${GF_GAME_FONT})
  add_custom_target(fonts ALL DEPENDS ${GF_RESOURCES_OUT}/fonts/04b03.ttf)
  add_dependencies(resources fonts)
else()
  message(WARNING "fonts-unifont is not installed: labels fall back to fixed metrics and draw no text")
endif()
