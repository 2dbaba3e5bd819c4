# Drawing cost of long series: the chart has to stay flat in the number of points.
if(KIT_BUILD_VIEWER)
  add_executable(bench_chart_draw ${CMAKE_CURRENT_LIST_DIR}/chart_draw.cpp)
  target_link_libraries(bench_chart_draw PRIVATE platform_chart benchmark::benchmark)
endif()
