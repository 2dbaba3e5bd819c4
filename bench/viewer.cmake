# Benchmarks of the viewer: one whole paint of each chart window, and the start-up.
if(TARGET Wavoscan)
  add_executable(viewer_paint_bench ${CMAKE_CURRENT_LIST_DIR}/viewer_paint.cpp)
  target_link_libraries(viewer_paint_bench PRIVATE wavoscan_windows benchmark::benchmark)

  add_executable(viewer_startup_probe ${CMAKE_CURRENT_LIST_DIR}/viewer_startup_probe.cpp)
  target_link_libraries(viewer_startup_probe PRIVATE wavoscan_windows)
  add_executable(viewer_minimal_qt ${CMAKE_CURRENT_LIST_DIR}/viewer_minimal_qt.cpp)
  target_link_libraries(viewer_minimal_qt PRIVATE Qt6::Widgets)

  add_executable(viewer_startup_bench ${CMAKE_CURRENT_LIST_DIR}/viewer_startup.cpp)
  target_link_libraries(viewer_startup_bench PRIVATE benchmark::benchmark)
  target_compile_definitions(viewer_startup_bench PRIVATE
    KIT_STARTUP_PROBE="$<TARGET_FILE:viewer_startup_probe>"
    KIT_MINIMAL_QT="$<TARGET_FILE:viewer_minimal_qt>")
  add_dependencies(viewer_startup_bench viewer_startup_probe viewer_minimal_qt)
endif()
