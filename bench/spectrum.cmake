# Benchmarks of the spectral core, with their peers measured in the same run: FFTW (single
# precision) for the transform, scipy.signal.welch (Debian's python3-scipy, started
# through helper_spectrum_scipy.py) for the estimate.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
add_executable(bench_spectrum ${CMAKE_CURRENT_LIST_DIR}/spectrum_core.cpp)
target_link_libraries(bench_spectrum PRIVATE spectrum benchmark::benchmark PkgConfig::KIT_FFTW3F)
target_compile_definitions(bench_spectrum PRIVATE
  KIT_SCIPY_HELPER="${CMAKE_CURRENT_LIST_DIR}/helper_spectrum_scipy.py")
