# The pick-file readers (CSV and .sgt) on arbitrary text, with their writers.
add_executable(fuzz_pick_files ${CMAKE_CURRENT_LIST_DIR}/fuzz_pick_files.cpp)
target_link_libraries(fuzz_pick_files PRIVATE picking)
target_link_options(fuzz_pick_files PRIVATE -fsanitize=fuzzer)
