# The interpretation of a line of 50 shots into 96 receivers, against one straight line
# through each side of every shot.
add_executable(bench_interpretation ${CMAKE_CURRENT_LIST_DIR}/interpretation.cpp)
target_link_libraries(bench_interpretation PRIVATE model_interpretation benchmark::benchmark)
