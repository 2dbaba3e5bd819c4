#pragma once
// For the .cpp files that hold the fast forms' x86-64 kernels: the intrinsics, and
// KIT_SPECTRUM_AVX2 where they are compiled. Each kernel is chosen at run time, so every
// x86-64 build has them all. Only those files include this, so the warnings it silences stay
// in them.

#if defined(__x86_64__)
#include <immintrin.h>
#define KIT_SPECTRUM_AVX2 1
// GCC 12's AVX-512 intrinsics start from an undefined register, which it then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif
