# The layering of Classes/ read off its #include lines (tools/check_layers.py
# says which arrows are refused): the checker's own tests on made-up trees,
# and the game's sources.
set(gf_layers ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME layers.Checker COMMAND ${Python3_EXECUTABLE} ${gf_layers}/check_layers_test.py)
add_test(NAME layers.Includes COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_layers.py ${PROJECT_SOURCE_DIR})
