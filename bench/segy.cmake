# Benchmarks of the trace loader.
add_executable(bench_segy_load ${CMAKE_CURRENT_LIST_DIR}/segy_load.cpp)
target_link_libraries(bench_segy_load PRIVATE segy benchmark::benchmark)
