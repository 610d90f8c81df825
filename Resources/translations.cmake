# Compiles the gettext sources of Resources/Translations into the ".mo"
# catalogues the game loads.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
file(GLOB po_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Translations/*.po)
set(mo_files)
foreach(po ${po_files})
  get_filename_component(lang ${po} NAME_WE)
  set(mo ${GF_RESOURCES_OUT}/Translations/${lang}.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GF_RESOURCES_OUT}/Translations
    COMMAND ${MSGFMT_EXECUTABLE} --check-format -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling catalogue ${lang}.mo")
  list(APPEND mo_files ${mo})
endforeach()
add_custom_target(translations ALL DEPENDS ${mo_files})
add_dependencies(resources translations)
