# The interpretation of picks into a layered model and its "v.in" text; no Qt, no files.
add_library(model_interpretation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/branches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpretation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpreted_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_terms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/v_in_writer.cpp)
target_include_directories(model_interpretation PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(model_interpretation PUBLIC picking)

if(KIT_BUILD_TESTS)
  add_executable(interpretation_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/interpretation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/v_in_writer_test.cpp)
  target_link_libraries(interpretation_tests PRIVATE model_interpretation converter_core
    GTest::gtest_main)
  kit_add_gtest(interpretation_tests)
endif()
