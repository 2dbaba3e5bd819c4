# segy-to-pc's header parsing and record conversion, and whole conversions, on arbitrary files.
add_executable(fuzz_segyconv ${CMAKE_CURRENT_LIST_DIR}/fuzz_segyconv.cpp)
target_link_libraries(fuzz_segyconv PRIVATE segyconv_core segy)
target_link_options(fuzz_segyconv PRIVATE -fsanitize=fuzzer)

# The conversion against itself with every override that restates what the file says.
add_executable(fuzz_segyconv_overrides ${CMAKE_CURRENT_LIST_DIR}/fuzz_segyconv_overrides.cpp)
target_link_libraries(fuzz_segyconv_overrides PRIVATE segyconv_core segy)
target_link_options(fuzz_segyconv_overrides PRIVATE -fsanitize=fuzzer)
