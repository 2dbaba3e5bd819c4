# Benchmarks of the spectral core.
add_executable(bench_spectrum ${CMAKE_CURRENT_LIST_DIR}/spectrum_core.cpp)
target_link_libraries(bench_spectrum PRIVATE spectrum benchmark::benchmark)
