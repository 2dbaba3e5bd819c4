# segy-to-pc -d over a folder of SEG-2 shots, against cp and sync of the same files.
add_executable(bench_seg2_convert ${CMAKE_CURRENT_LIST_DIR}/seg2_convert.cpp)
target_link_libraries(bench_seg2_convert PRIVATE segyconv_core seg2_testing benchmark::benchmark)
