add_executable(bench_converter ${CMAKE_CURRENT_LIST_DIR}/converter_model.cpp)
target_link_libraries(bench_converter PRIVATE converter_core benchmark::benchmark)
