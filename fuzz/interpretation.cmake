# The interpretation of arbitrary picks into a model, and the model's "v.in" read back.
add_executable(fuzz_interpretation ${CMAKE_CURRENT_LIST_DIR}/fuzz_interpretation.cpp)
target_link_libraries(fuzz_interpretation PRIVATE model_interpretation model)
target_link_options(fuzz_interpretation PRIVATE -fsanitize=fuzzer)
