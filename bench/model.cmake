# First-arrival times of a survey through layered models, against sampling the model's velocity.
add_executable(bench_model_times ${CMAKE_CURRENT_LIST_DIR}/model_times.cpp)
target_link_libraries(bench_model_times PRIVATE model benchmark::benchmark)
