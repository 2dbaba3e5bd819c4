# refraction-model's reading of a model file (v.in through veltab's reader, or v.bin), from a
# file and from memory, and the first-arrival network over what it reads.
add_executable(fuzz_model_file ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_file.cpp)
target_link_libraries(fuzz_model_file PRIVATE model converter_core)
target_link_options(fuzz_model_file PRIVATE -fsanitize=fuzzer)
