# The trace decoding and the spectrum set-up, in memory, against simple decodings of their own.
add_executable(fuzz_trace_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_trace_loader.cpp)
target_link_libraries(fuzz_trace_loader PRIVATE segy spectrum)
target_link_options(fuzz_trace_loader PRIVATE -fsanitize=fuzzer)
