# Clone screens draw through the SDL backend, as in the app.
if(TARGET clones_tests)
  target_sources(clones_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/SdlMediaEnvironment.cpp)
  target_link_libraries(clones_tests PRIVATE engine_sdl)
endif()
