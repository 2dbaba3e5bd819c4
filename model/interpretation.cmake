# The interpretation of picks into a layered model and its "v.in" text (no Qt, no files),
# and refraction-model's invert subcommand over it.
add_library(model_interpretation STATIC
  branches.cpp
  interpretation.cpp
  interpretation_text.cpp
  interpreted_section.cpp
  time_terms.cpp
  v_in_writer.cpp)
target_include_directories(model_interpretation PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(model_interpretation PUBLIC model picking)

target_sources(refraction_model_core PRIVATE invert_run.cpp)
target_link_libraries(refraction_model_core PUBLIC model_interpretation)

if(KIT_BUILD_TESTS)
  add_executable(interpretation_tests
    tests/interpretation_test.cpp
    tests/invert_test.cpp
    tests/v_in_writer_test.cpp)
  target_link_libraries(interpretation_tests PRIVATE refraction_model_core converter_core
    GTest::gtest_main)
  target_compile_definitions(interpretation_tests PRIVATE
    REFRACTION_MODEL="$<TARGET_FILE:refraction-model>" VELTAB="$<TARGET_FILE:veltab>")
  add_dependencies(interpretation_tests refraction-model veltab)
  kit_add_gtest(interpretation_tests)
endif()
