# Benchmarks of the headers window: the first screen and a page scroll of the trace table of
# 100 000 traces, and the export of their headers, against pread of the same headers.
if(KIT_BUILD_VIEWER)
  add_executable(bench_headers_table ${CMAKE_CURRENT_LIST_DIR}/headers_table.cpp)
  target_link_libraries(bench_headers_table PRIVATE wavoscan_windows platform_forms_test_support
    benchmark::benchmark)
endif()
