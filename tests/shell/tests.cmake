# Widgets and screens load pictures and draw text through the SDL backend,
# as in the app.
if(TARGET shell_tests)
  target_sources(shell_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/SdlMediaEnvironment.cpp)
  target_link_libraries(shell_tests PRIVATE engine_sdl)
endif()
