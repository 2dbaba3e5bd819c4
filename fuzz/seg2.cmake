# The SEG-2 reader (blocks, strings, samples) and segy-to-pc's building of a PC file from what
# it read, on arbitrary bytes.
add_executable(fuzz_seg2 ${CMAKE_CURRENT_LIST_DIR}/fuzz_seg2.cpp)
target_link_libraries(fuzz_seg2 PRIVATE seg2 segyconv_core)
target_link_options(fuzz_seg2 PRIVATE -fsanitize=fuzzer)
