# Benchmarks of the viewer: one whole paint of each chart window, and the start-up.
if(KIT_BUILD_VIEWER)
  add_executable(bench_viewer_paint ${CMAKE_CURRENT_LIST_DIR}/viewer_paint.cpp)
  target_link_libraries(bench_viewer_paint PRIVATE wavoscan_windows platform_forms_test_support
    benchmark::benchmark)

  add_executable(helper_viewer_startup_probe ${CMAKE_CURRENT_LIST_DIR}/viewer_startup_probe.cpp)
  target_link_libraries(helper_viewer_startup_probe PRIVATE wavoscan_windows)
  add_executable(helper_viewer_minimal_qt ${CMAKE_CURRENT_LIST_DIR}/viewer_minimal_qt.cpp)
  target_link_libraries(helper_viewer_minimal_qt PRIVATE Qt6::Widgets)
  target_include_directories(helper_viewer_minimal_qt PRIVATE ${PROJECT_SOURCE_DIR})

  add_executable(bench_viewer_startup ${CMAKE_CURRENT_LIST_DIR}/viewer_startup.cpp)
  target_link_libraries(bench_viewer_startup PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_viewer_startup PRIVATE
    KIT_STARTUP_PROBE="$<TARGET_FILE:helper_viewer_startup_probe>"
    KIT_MINIMAL_QT="$<TARGET_FILE:helper_viewer_minimal_qt>")
  add_dependencies(bench_viewer_startup helper_viewer_startup_probe helper_viewer_minimal_qt)
endif()
