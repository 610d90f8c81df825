# Bitmap-font labels read their glyph sheets: pictures decode through the
# SDL backend, as in the app.
if(TARGET state_tests)
  target_sources(state_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/SdlMediaEnvironment.cpp)
  target_link_libraries(state_tests PRIVATE engine_sdl)
endif()
