# Benchmarks of the gather window: first paints and scroll steps against reading the same
# bytes plus a bare stroke, the peak memory of scrolling through a 2.26 GiB file, and the
# trace headers read when a file is shown against pread of them.
if(KIT_BUILD_VIEWER)
  add_executable(bench_gather_paint ${CMAKE_CURRENT_LIST_DIR}/gather_paint.cpp)
  target_link_libraries(bench_gather_paint PRIVATE wavoscan_windows benchmark::benchmark)

  add_executable(helper_gather_memory_probe ${CMAKE_CURRENT_LIST_DIR}/gather_memory_probe.cpp)
  target_link_libraries(helper_gather_memory_probe PRIVATE wavoscan_windows)
  add_executable(bench_gather_memory ${CMAKE_CURRENT_LIST_DIR}/gather_memory.cpp)
  target_link_libraries(bench_gather_memory PRIVATE segy benchmark::benchmark)
  target_include_directories(bench_gather_memory PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_gather_memory PRIVATE
    KIT_GATHER_MEMORY_PROBE="$<TARGET_FILE:helper_gather_memory_probe>")
  add_dependencies(bench_gather_memory helper_gather_memory_probe)

  add_executable(bench_gather_headers ${CMAKE_CURRENT_LIST_DIR}/gather_headers.cpp)
  target_link_libraries(bench_gather_headers PRIVATE viewer_state benchmark::benchmark)
endif()
