# Typed numbers: StrToFloat and its field helpers. Built from the one source file, which
# needs no Qt, since the fuzz preset builds no viewer.
add_executable(fuzz_str_to_float
  ${CMAKE_CURRENT_SOURCE_DIR}/forms_str_to_float.cpp
  ${PROJECT_SOURCE_DIR}/platform/forms/str_to_float.cpp)
target_include_directories(fuzz_str_to_float PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(fuzz_str_to_float PRIVATE -fsanitize=fuzzer)
