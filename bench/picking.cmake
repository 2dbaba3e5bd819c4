# The first-break picker over a large gather, a field record and a survey, and the conditioning
# of a record, against one pass over the same samples.
add_executable(bench_picking ${CMAKE_CURRENT_LIST_DIR}/picking_gather.cpp)
target_link_libraries(bench_picking PRIVATE picking benchmark::benchmark)
