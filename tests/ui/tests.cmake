# Widgets load pictures and draw text through the SDL backend, as in the app.
if(TARGET ui_tests)
  target_sources(ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/SdlMediaEnvironment.cpp)
  target_link_libraries(ui_tests PRIVATE engine_sdl)
endif()
