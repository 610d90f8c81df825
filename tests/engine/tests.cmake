# The screenshot tests draw through the SDL renderer on an off-screen
# surface, which lives in the SDL backend library.
if(TARGET engine_tests)
  target_link_libraries(engine_tests PRIVATE engine_sdl)
endif()
