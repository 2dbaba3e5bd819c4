# Benchmarks of the trace loader and the spectral core.
add_executable(segy_load_bench ${CMAKE_CURRENT_LIST_DIR}/segy_load.cpp)
target_link_libraries(segy_load_bench PRIVATE segy benchmark::benchmark)

add_executable(spectrum_bench ${CMAKE_CURRENT_LIST_DIR}/spectrum_core.cpp)
target_link_libraries(spectrum_bench PRIVATE spectrum benchmark::benchmark)
