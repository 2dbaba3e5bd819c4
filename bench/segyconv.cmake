# segy-to-pc: the sample kernels against memcpy, and a 1 GB conversion against a plain copy.
add_executable(bench_segyconv_kernel ${CMAKE_CURRENT_LIST_DIR}/segyconv_kernel.cpp)
target_link_libraries(bench_segyconv_kernel PRIVATE segy benchmark::benchmark)
add_executable(bench_segyconv_file ${CMAKE_CURRENT_LIST_DIR}/segyconv_file.cpp)
target_link_libraries(bench_segyconv_file PRIVATE segyconv_core benchmark::benchmark)
target_compile_definitions(bench_segyconv_file PRIVATE
  SEGYIO_CONVERT="${CMAKE_CURRENT_LIST_DIR}/segyio_convert.py")
