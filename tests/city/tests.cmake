# Map cells and the build screens draw through the SDL backend, as in the app.
if(TARGET city_tests)
  target_sources(city_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/SdlMediaEnvironment.cpp)
  target_link_libraries(city_tests PRIVATE engine_sdl)
endif()
