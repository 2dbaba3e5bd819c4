# The trace loader and the spectrum set-up on arbitrary files.
add_executable(fuzz_trace_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_trace_loader.cpp)
target_link_libraries(fuzz_trace_loader PRIVATE segy spectrum)
target_link_options(fuzz_trace_loader PRIVATE -fsanitize=fuzzer)
